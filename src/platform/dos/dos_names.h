// DOS 8.3 names for host names: which host names are valid DOS names, the aliases of all others,
// and the DOS form of a name typed by the user.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pl {

// Letters, digits and !#$%&'()-@^_`{}~ (letters of either case).
bool IsDosNameChar(unsigned char c);
// A name of 1..8 name characters, optionally a dot and 1..3 more ("README", "A.TXT"), either case.
bool IsValidDosName(std::string_view name);
std::string LowerAscii(std::string_view text);

// The DOS name of a name given in a DOS path, as DOS reads it: upper case, the stem cut to 8 and the
// extension to 3 characters. Nothing for a name DOS cannot hold (blank, wildcard, '+', two dots, ...).
std::optional<std::string> DosFormOfName(std::string_view name);

// What an alias keeps of a name: up to six characters of the part before its last dot and up to
// three of the part after it, blanks and dots left out, letters upper-cased, every other character
// (one UTF-8 sequence counting as one) as '_'. Leading dots are left out first.
struct DosAliasStem {
  std::string stem;
  std::string ext;
};
DosAliasStem DosAliasParts(std::string_view name);

// Short keys (DOS names, alias stems, numbers packed as bytes) with a value each, for naming one
// directory or archive: a key of up to 15 bytes is kept packed in an open table, without an
// allocation of its own, so that tens of thousands of names are named quickly; a longer one goes
// to a plain map.
template <class V>
class ShortKeyTable {
 public:
  void Reserve(size_t count) {
    size_t capacity = 16;
    while (capacity < count * 2) capacity *= 2;
    if (capacity > slots_.size()) Rehash(capacity);
  }

  // The value of `name`; a new name is added with `value` first (`added` says so). The reference
  // holds until the next name is added.
  V& Emplace(std::string_view name, const V& value, bool& added) {
    if (name.size() > kPackedMax) {
      auto [it, inserted] = long_.emplace(std::string(name), value);
      added = inserted;
      return it->second;
    }
    if ((count_ + 1) * 2 > slots_.size()) Rehash(slots_.empty() ? 16 : slots_.size() * 2);
    const Key key = Pack(name);
    size_t at = Place(key);
    added = slots_[at].key.Empty();
    if (added) {
      slots_[at] = {key, value};
      ++count_;
    }
    return slots_[at].value;
  }

  V* Find(std::string_view name) {
    if (name.size() > kPackedMax) {
      auto it = long_.find(std::string(name));
      return it == long_.end() ? nullptr : &it->second;
    }
    if (slots_.empty()) return nullptr;
    Slot& slot = slots_[Place(Pack(name))];
    return slot.key.Empty() ? nullptr : &slot.value;
  }

  size_t Size() const { return count_ + long_.size(); }

  // Every name and its value, in no particular order.
  template <class Each>
  void ForEach(Each each) const {
    for (const Slot& slot : slots_)
      if (!slot.key.Empty()) each(slot.key.Name(), slot.value);
    for (const auto& [name, value] : long_) each(std::string_view(name), value);
  }

 private:
  static constexpr size_t kPackedMax = 15;
  // The name's bytes, its length plus one in the last byte (0: an empty slot).
  struct Key {
    unsigned char bytes[16] = {};
    bool Empty() const { return bytes[15] == 0; }
    std::string_view Name() const { return {reinterpret_cast<const char*>(bytes), size_t{bytes[15]} - 1u}; }
    bool operator==(const Key& o) const {
      uint64_t a[2], b[2];
      std::memcpy(a, bytes, sizeof a);
      std::memcpy(b, o.bytes, sizeof b);
      return a[0] == b[0] && a[1] == b[1];
    }
  };
  struct Slot {
    Key key;
    V value{};
  };

  static Key Pack(std::string_view name) {
    Key k;
    std::memcpy(k.bytes, name.data(), name.size());
    k.bytes[15] = static_cast<unsigned char>(name.size() + 1);
    return k;
  }
  // Every byte of the name reaches every bit of the hash.
  static uint64_t Mix(uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    return x ^ (x >> 31);
  }
  static uint64_t Hash(const Key& k) {
    uint64_t a, b;
    std::memcpy(&a, k.bytes, 8);
    std::memcpy(&b, k.bytes + 8, 8);
    return Mix(a ^ Mix(b));
  }
  // The slot of `key`, or the empty one where it would go.
  size_t Place(const Key& key) const {
    const size_t mask = slots_.size() - 1;
    size_t at = Hash(key) & mask;
    while (!slots_[at].key.Empty() && !(slots_[at].key == key)) at = (at + 1) & mask;
    return at;
  }
  void Rehash(size_t capacity) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(capacity, Slot{});
    for (Slot& slot : old)
      if (!slot.key.Empty()) slots_[Place(slot.key)] = std::move(slot);
  }

  std::vector<Slot> slots_;
  size_t count_ = 0;
  std::unordered_map<std::string, V> long_;
};

// The names of one directory (or archive) that are taken.
class DosNameSet {
 public:
  void Reserve(size_t count) { table_.Reserve(count); }
  // False when the name was taken already.
  bool Insert(std::string_view name) {
    bool added = false;
    table_.Emplace(name, true, added);
    return added;
  }

 private:
  ShortKeyTable<bool> table_;
};

// Numbers aliases of one directory (or one archive): each stem and extension counts on from the
// last number it gave, and an alias already in `taken` is passed over. Next returns the alias and
// adds it to `taken`.
//
// Stems that begin alike share their aliases once the number grows into the stem (FILE00 and
// FILE01 both give FILE~100.TXT), so a stem may have to pass over the numbers of many others. What
// was found taken is remembered per alias family (the part before '~' and the extension), with
// each run of taken numbers jumped in one step, so the work stays near one look per alias given.
class DosAliasNumbers {
 public:
  std::string Next(const DosAliasStem& parts, DosNameSet& taken);

 private:
  uint32_t Family(std::string_view prefix, std::string_view ext);
  // The first number from `n` on not known to be taken in the family.
  unsigned Untried(uint32_t family, unsigned n);
  void Passed(uint32_t family, unsigned n);

  ShortKeyTable<unsigned> next_;      // per stem and extension: the last number given
  ShortKeyTable<uint32_t> families_;  // per alias family: its index
  ShortKeyTable<unsigned> passed_;    // per family and taken number: a higher number to try
};

struct AssignedName {
  std::string dosName;  // upper-case 8.3 name or alias
  bool hidden = false;  // the host name began with a dot
};

// The DOS names of the entries of one host directory, in the order given. Valid names (a leading dot
// dropped) keep their upper-cased name; of names that collide, one without a leading dot wins, then
// one already upper-case, then the first in byte order. All others get aliases of the DOS kind
// (LONGFI~1.TXT), numbered in host-name order and unique in the directory. Costs O(n log n).
std::vector<AssignedName> AssignDosNames(const std::vector<std::string_view>& hostNames);
std::vector<AssignedName> AssignDosNames(const std::vector<std::string>& hostNames);

}  // namespace pl
