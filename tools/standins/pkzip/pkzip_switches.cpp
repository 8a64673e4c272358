// The PKZIP and PKUNZIP command lines read into commands. Every switch is checked before anything
// is done: one PKZIP does not know refuses the whole line. Switches ignore case, except the two
// whose case PKZIP reads: -w (include hidden and system files) against -W (leave them out), and the
// password, which is kept as typed.
#include <sys/stat.h>

#include "platform/dos/dos_names.h"
#include "platform/dos/dos_time.h"
#include "platform/text.h"
#include "standins/pkzip/pkzip.h"

namespace pl::standin::pkzip {
namespace {

constexpr std::string_view kUnknownSwitch = "unknown switch ";
constexpr std::string_view kExclusive = " cannot be given together";
constexpr std::string_view kBadDate = " is no date of the form MMDDYY";
constexpr std::string_view kNoArchive = "no ZIP file is named";
constexpr std::string_view kNoDirectory = "the directory %s does not exist";
constexpr std::string_view kTwoTargets = "two directories to extract into are named";

constexpr std::string_view kNoImplode =
    "no Linux tool writes imploded or shrunk members; the files are deflated.";
constexpr std::string_view kNoAttributeMask =
    "-jhsr has no meaning on Linux; the attributes are stored as Linux keeps them.";
constexpr std::string_view kNoVolumeLabel = "-$ has no meaning on Linux; Linux drives have no volume label.";
constexpr std::string_view kNoAuthenticity = "-! has no meaning on Linux; no authenticity data is written.";
constexpr std::string_view kNoArchiveBit =
    "Linux keeps no archive bit that zip reads; -i adds the files that are newer than their copy in the "
    "archive, as -u does.";
constexpr std::string_view kNoUnzipAttributes =
    "-J has no meaning on Linux; the files get the attributes Linux gives them.";

bool OnlyLetters(std::string_view text, std::string_view allowed, size_t most) {
  if (text.empty() || text.size() > most) return false;
  for (char c : text)
    if (allowed.find(c) == std::string_view::npos) return false;
  return true;
}

// "MMDDYY" as a DOS date: two-digit years 80-99 are 1980-1999, 00-79 are 2000-2079.
std::optional<uint16_t> ParseZipDate(std::string_view text) {
  if (text.size() != 6) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  auto two = [&](size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  int month = two(0), day = two(2), year = two(4);
  year += year >= 80 ? 1900 : 2000;
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return std::nullopt;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && day == 29 && !leap) return std::nullopt;
  return PackDate(year, month, day);
}

// -sPW: the password as typed, to the end of the word; "-s" alone gives none.
bool ReadPassword(std::string_view word, std::optional<std::string>& password) {
  auto given = PasswordOf(word, {"-s", "/s"});
  if (!given) return false;
  if (!given->empty()) password = *given;
  return true;
}

// The operation of a line: the first switch that names one; a second that names another refuses it.
template <typename Op>
bool SetOperation(std::optional<Op>& op, std::string& opWord, Op value, std::string_view word,
                  std::string& complaint) {
  if (op && *op != value) {
    complaint = opWord + " and " + std::string(word) + std::string(kExclusive);
    return false;
  }
  op = value;
  opWord = word;
  return true;
}

}  // namespace

void Notes::Add(std::string_view text) {
  for (const auto& t : texts_)
    if (t == text) return;
  texts_.emplace_back(text);
}

void Notes::SayAll(const Call& call) const {
  for (const auto& t : texts_) Say(call, t);
}

std::optional<ZipCommand> ParseZipCommand(const Call& call, std::string& complaint) {
  ZipCommand cmd;
  std::optional<ZipOp> op;
  std::string opWord;
  bool newest = false, keep = false;
  for (const auto& word : call.words) {
    if (!cmd.archive.empty()) {
      cmd.operands.push_back(word);
      continue;
    }
    if (!IsSwitch(word)) {
      cmd.archive = word;
      continue;
    }
    std::string body = LowerAscii(std::string_view(word).substr(1));
    auto setOp = [&](ZipOp value) { return SetOperation(op, opWord, value, word, complaint); };
    bool ok = true;
    if (body == "a") {
      ok = setOp(ZipOp::Add);
    } else if (body == "f") {
      ok = setOp(ZipOp::Freshen);
    } else if (body == "u") {
      ok = setOp(ZipOp::Update);
    } else if (body == "m" || body == "mf" || body == "mu") {
      ok = setOp(body == "m" ? ZipOp::Add : body == "mf" ? ZipOp::Freshen : ZipOp::Update);
      cmd.move = true;
    } else if (body == "i") {
      ok = setOp(ZipOp::AddChanged);
      cmd.notes.Add(kNoArchiveBit);
    } else if (body == "d") {
      ok = setOp(ZipOp::Delete);
    } else if (body == "v" || body == "vc") {
      ok = setOp(ZipOp::View);
    } else if (body.starts_with("vt") && body.size() <= 3 &&
               (body.size() == 2 || std::string_view("denops").find(body[2]) != std::string_view::npos)) {
      ok = setOp(ZipOp::TechView);
      cmd.techSort = body.size() == 3 ? body[2] : 'o';
    } else if (body == "c") {
      cmd.fileComments = true;
    } else if (body == "z") {
      cmd.archiveComment = true;
    } else if (body.starts_with('t') && body.size() > 1) {
      cmd.sinceDate = ParseZipDate(body.substr(1));
      if (!cmd.sinceDate) {
        complaint = word + std::string(kBadDate);
        return std::nullopt;
      }
    } else if (body == "ex" || body == "es" || body == "ea" || body == "eb" || body == "ei") {
      cmd.notes.Add(kNoImplode);
    } else if (body.starts_with('j') && OnlyLetters(body.substr(1), "hsr", 3)) {
      cmd.notes.Add(kNoAttributeMask);
    } else if (body.starts_with('w') && OnlyLetters(body.substr(1), "hs", 2)) {
      cmd.hiddenToo = word[1] == 'w';
    } else if (body == "o") {
      newest = true;
    } else if (body == "k") {
      keep = true;
    } else if (body.starts_with('$') && body.size() <= 2) {
      cmd.notes.Add(kNoVolumeLabel);
    } else if (body == "!") {
      cmd.notes.Add(kNoAuthenticity);
    } else if (ReadPassword(word, cmd.password)) {
    } else if (body == "r") {
      cmd.recurse = true;
    } else if (body == "p" || body == "rp" || body == "pr") {
      cmd.recurse = true;
      cmd.paths = true;
    } else {
      complaint = std::string(kUnknownSwitch) + word;
      return std::nullopt;
    }
    if (!ok) return std::nullopt;
  }
  if (newest && keep) {
    complaint = std::string("-o and -k") + std::string(kExclusive);
    return std::nullopt;
  }
  cmd.newestDate = newest;
  cmd.keepDate = keep;
  if (cmd.archive.empty()) {
    complaint = kNoArchive;
    return std::nullopt;
  }
  // Comments alone are an operation of their own; with an add they are asked for what it added.
  cmd.op = op ? *op : (cmd.fileComments || cmd.archiveComment) ? ZipOp::Comments : ZipOp::Add;
  return cmd;
}

std::optional<UnzipCommand> ParseUnzipCommand(Call& call, std::string& complaint) {
  UnzipCommand cmd;
  std::optional<UnzipOp> op;
  std::string opWord;
  for (const auto& word : call.words) {
    if (cmd.archive.empty() && IsSwitch(word)) {
      std::string body = LowerAscii(std::string_view(word).substr(1));
      auto setOp = [&](UnzipOp value) { return SetOperation(op, opWord, value, word, complaint); };
      bool ok = true;
      // The extraction order letter (c d n e p s, x or none for no order) means nothing to unzip.
      if (body.starts_with('e') && body.size() <= 2 &&
          (body.size() == 1 || std::string_view("cdnepsx").find(body[1]) != std::string_view::npos)) {
        ok = setOp(UnzipOp::Extract);
      } else if (body == "o" || body == "n" || body == "f") {
        ok = setOp(UnzipOp::Extract);
        (body == "o" ? cmd.overwrite : body == "n" ? cmd.newer : cmd.freshen) = true;
      } else if (body == "t") {
        ok = setOp(UnzipOp::Test);
      } else if (body == "c") {
        ok = setOp(UnzipOp::Console);
      } else if (body == "pa" || body == "pb") {
        ok = setOp(UnzipOp::Print);
        cmd.asciiPrint = body == "pa";
      } else if (body == "v") {
        ok = setOp(UnzipOp::View);
      } else if (body == "d") {
        // The stored paths, wherever it stands: the delete item's line goes to PKZIP -d, never here.
        cmd.paths = true;
      } else if (body == "$") {
        cmd.notes.Add(kNoVolumeLabel);
      } else if (body == "j") {
        cmd.notes.Add(kNoUnzipAttributes);
      } else if (ReadPassword(word, cmd.password)) {
      } else {
        complaint = std::string(kUnknownSwitch) + word;
        return std::nullopt;
      }
      if (!ok) return std::nullopt;
      continue;
    }
    if (cmd.archive.empty()) {
      cmd.archive = word;
      continue;
    }
    // After the archive: lists and member names, and the directory to extract into, which is known
    // by its drive or backslash (a member is named without either).
    std::string clean = CleanDosPath(word);
    if (IsResponseFileWord(word) || clean.find_first_of(":\\") == std::string::npos) {
      cmd.operands.push_back(word);
      continue;
    }
    auto host = HostPathOf(call, clean);
    struct stat st;
    if (!host || stat(host->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      std::string text(kNoDirectory);
      complaint = text.replace(text.find("%s"), 2, clean);
      return std::nullopt;
    }
    if (cmd.target) {
      complaint = kTwoTargets;
      return std::nullopt;
    }
    cmd.target = clean;
  }
  if (cmd.archive.empty()) {
    complaint = kNoArchive;
    return std::nullopt;
  }
  cmd.op = op ? *op : UnzipOp::Extract;
  return cmd;
}

}  // namespace pl::standin::pkzip
