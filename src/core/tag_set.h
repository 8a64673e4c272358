// The tags of one list: the LEFT window's files or the archive window's members. Every operation
// that tags, untags, counts or names tagged entries goes through one of these, so that the tag
// marks and the totals the screens show never part from the tags.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/session.h"

namespace pl {

class TagSet {
 public:
  // The LEFT window's files: the tag array, each entry's tag mark, and the Files Tagged and Bytes
  // Tagged totals.
  static TagSet Files(Session& s) { return TagSet(s, Kind::Files); }
  // The members the archive window lists: the tables' tag array, the member-extraction count and
  // the tagged bytes (unpacked sizes).
  static TagSet Members(Session& s) { return TagSet(s, Kind::Members); }

  // The positions 1..Size() that can carry a tag.
  int Size() const;
  bool IsTagged(int i) const;
  // Tags or untags position i; a position already so, or outside 1..Size(), is left alone.
  void Tag(int i);
  void Untag(int i);
  int Count() const;
  int64_t Bytes() const;
  // The positions tagged, in list order.
  std::vector<int> Positions() const;
  // The names of the tagged entries, in list order: a file's name with its extension, a member's
  // name as archivers are given it.
  std::vector<std::string> Names() const;
  // The name of position i.
  std::string Name(int i) const;

 private:
  enum class Kind { Files, Members };
  TagSet(Session& s, Kind kind) : s_(s), kind_(kind) {}
  Session& s_;
  Kind kind_;
};

}  // namespace pl
