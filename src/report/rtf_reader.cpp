/*
 * Turns RTF bytes into a QTextDocument with its character and paragraph formatting. ReadRtf checks
 * the opening "{\rtf" and hands the rest to a Reader, which walks the input once. Braces push and
 * pop copies of the formatting state, and control words change the top state or switch the group's
 * destination between text, font table, colour table and skipping. Text bytes are buffered until
 * the code page or formatting changes, then decoded and gathered into runs of one format that a
 * cursor inserts; \par and its kin end paragraphs with the top group's paragraph format.
 * LoadRtfFile reads a file and reports open, read and format failures as a FileError.
 */
#include "report/rtf_reader.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <cerrno>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/sjis.h"

namespace {

// Document sizes are in twips; the document lays out in pixels at 96 DPI.
constexpr double kPixelsPerTwip = 1.0 / 15.0;
// Twelve points; also what \plain and a \fs without a positive value fall back to.
constexpr int kDefaultHalfPoints = 24;
// Shift JIS goes to DecodeShiftJis rather than a QStringDecoder, and 1252 is the document's code
// page until the header names another.
constexpr int kCodePageShiftJis = 932;
constexpr int kCodePageAnsi = 1252;
// Deeper nesting than this is read as if flat: no real document comes near
// it, and it keeps hostile input from growing the group stack without end.
constexpr int kMaxDepth = 2000;
// ReadWord stops after this many letters; any letters beyond are then read by Run as text bytes.
constexpr int kMaxControlWordLength = 32;

enum class Destination : quint8 {
  kText,         // the document's text
  kSkip,         // ignored up to the end of the group
  kFontTable,    // font numbers, code pages and names
  kColourTable,  // \red \green \blue entries ended by ";"
};

// Set by \loch, \hich and \dbch; only kDouble changes what the Shown accessors return.
enum class ByteMode : quint8 { kLow, kHigh, kDouble };
// What the associated properties (\af, \ab, \ai, \afs) apply to: the
// last of \rtlch, \ltrch, \loch, \hich, \dbch says.
enum class Associated : quint8 { kLeftToRight, kRightToLeft, kDoubleByte };

// Bytes and decoded text are merged into one run only while the whole state compares equal, so
// changing any field, even one that does not show, starts a new run.
struct CharState {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  bool hidden = false;
  qint8 script = 0;  // -1 subscript, 1 superscript
  int half_points = kDefaultHalfPoints;
  int colour = 0;     // colour table entry; 0 is the automatic colour
  int highlight = 0;  // colour table entry; 0 is none
  int font = -1;
  ByteMode mode = ByteMode::kLow;
  Associated associated = Associated::kLeftToRight;
  // Double-byte text (Japanese) may carry a font, weight, slant and size of
  // its own; -1 where it has none and takes the plain ones.
  int double_font = -1;
  qint8 double_bold = -1;
  qint8 double_italic = -1;
  int double_half_points = -1;
  bool operator==(const CharState&) const = default;

  bool Double() const { return mode == ByteMode::kDouble; }
  // The double-byte values win only while the mode is kDouble and they are set: \dbch\afs28 in a
  // 24 half-point group gives 14 pt double-byte text, and a later \loch returns to 12 pt.
  int ShownFont() const { return Double() && double_font >= 0 ? double_font : font; }
  bool ShownBold() const { return Double() && double_bold >= 0 ? double_bold != 0 : bold; }
  bool ShownItalic() const { return Double() && double_italic >= 0 ? double_italic != 0 : italic; }
  int ShownHalfPoints() const { return Double() && double_half_points > 0 ? double_half_points : half_points; }
};

// Distances stay in twips here; BlockFormatOf turns them into pixels when a paragraph ends.
struct ParaState {
  Qt::Alignment align = Qt::AlignLeft;
  int left = 0, right = 0, first = 0;  // twips
  int before = 0, after = 0;           // twips
  int line = 0;                        // \sl: 0 automatic, > 0 at least, < 0 exactly
  bool line_multiple = false;          // \slmult1: \sl is 240ths of a line
  std::vector<int> tabs;               // twips
};

// '{' pushes a copy of the top group and '}' pops it, so formatting set inside a group ends with
// the group.
struct Group {
  CharState chr;
  ParaState para;
  Destination dest = Destination::kText;
  int uc = 1;  // fallback characters after \uN
};

// Entries are made by \fN in the font table; code_page 0 means the document's code page, both for
// the font's name and for text written in it.
struct FontEntry {
  int code_page = 0;  // 0: the document's
  QString family;
};

// The code page of a font's character set; 0 for the document's own. The
// plain "ANSI" set is the document's too: a Japanese document names Latin
// fonts with it and still means its own code page for the bytes.
int CodePageOfCharset(int charset) {
  switch (charset) {
    case 0: return 0;
    case 1: return 0;
    case 2: return kCodePageAnsi;
    case 77: return 10000;
    case 128: return kCodePageShiftJis;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 850;
    // Any character set not listed takes the document's code page.
    default: return 0;
  }
}

// A byte in these ranges begins a two-byte character; DecodeShiftJis uses this only to find
// whether the last character is cut off.
bool IsShiftJisLeadByte(quint8 b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// A first byte left without its second at the end of a run is damage, and
// shows as such rather than vanishing.
QString DecodeShiftJis(const QByteArray& bytes) {
  // The walk steps one or two bytes a character, so it ends on the size exactly or one past it.
  // Example: bytes 41 82 step 0, 1, 3, one past the size 2, so only 41 is decoded and a
  // replacement character follows.
  qsizetype i = 0;
  while (i < bytes.size()) i += IsShiftJisLeadByte(static_cast<quint8>(bytes[i])) ? 2 : 1;
  if (i == bytes.size()) return DecodeSjis(bytes);
  return DecodeSjis(QByteArrayView(bytes).first(bytes.size() - 1)) + QChar(QChar::ReplacementCharacter);
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// -1 for a character that is not a hex digit, which Symbol takes as a cut-short \' escape.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Destinations whose content is not part of the text.
bool IsSkippedDestination(QByteArrayView word) {
  // Searched in order; Word asks only about a control word that opens a group, so the same word
  // elsewhere names no destination.
  static const char* const kSkipped[] = {"stylesheet",
                                         "info",
                                         "pict",
                                         "object",
                                         "objdata",
                                         "objclass",
                                         "header",
                                         "headerl",
                                         "headerr",
                                         "headerf",
                                         "footer",
                                         "footerl",
                                         "footerr",
                                         "footerf",
                                         "footnote",
                                         "annotation",
                                         "atnid",
                                         "atnauthor",
                                         "atnref",
                                         "atndate",
                                         "fldinst",
                                         "xe",
                                         "tc",
                                         "txe",
                                         "rxe",
                                         "bkmkstart",
                                         "bkmkend",
                                         "listtable",
                                         "listoverridetable",
                                         "revtbl",
                                         "rsidtbl",
                                         "generator",
                                         "filetbl",
                                         "themedata",
                                         "colorschememapping",
                                         "latentstyles",
                                         "datastore",
                                         "xmlnstbl",
                                         "mmathPr",
                                         "pgdsctbl",
                                         "pn",
                                         "pnseclvl",
                                         "nonshppict",
                                         "shppict",
                                         "shpinst",
                                         "author",
                                         "operator",
                                         "title",
                                         "subject",
                                         "keywords",
                                         "doccomm",
                                         "company",
                                         "creatim",
                                         "revtim",
                                         "printim",
                                         "buptim",
                                         "userprops",
                                         "docvar",
                                         "template",
                                         "ftnsep",
                                         "ftnsepc",
                                         "aftnsep",
                                         "aftnsepc",
                                         "comment",
                                         "ud",
                                         "private",
                                         "protusertbl",
                                         "wgrffmtfilter",
                                         "listpicture",
                                         "fchars",
                                         "lchars",
                                         "sp",
                                         "sn",
                                         "sv",
                                         "blipuid",
                                         "picprop"};
  for (const char* s : kSkipped)
    if (word == QByteArrayView(s)) return true;
  return false;
}

// Single use: Run reads the whole input into the document given to the constructor, and the state
// below lives across the whole run.
class Reader {
 public:
  Reader(QByteArrayView in, QTextDocument* doc) : in_(in), doc_(doc), cursor_(doc) {}

  void Run() {
    // The root group keeps Top() valid at any depth: CloseGroup never pops it, so surplus closing
    // braces change nothing.
    groups_.emplace_back();
    while (pos_ < in_.size()) {
      const char c = in_[pos_];
      // In a skipped group nothing is text; SkipStep follows only braces, escapes and \bin data.
      if (Dest() == Destination::kSkip) {
        SkipStep();
        continue;
      }
      switch (c) {
        case '{':
          ++pos_;
          OpenGroup();
          break;
        case '}':
          ++pos_;
          CloseGroup();
          break;
        case '\\':
          ++pos_;
          Control();
          break;
        // Raw line breaks are not text in RTF; a paragraph ends only on \par and its kin or on an
        // escaped line break.
        case '\r':
        case '\n': ++pos_; break;
        case '\t':
          ++pos_;
          if (!SkipFallback()) Special(u'\t');
          break;
        case '\0': ++pos_; break;
        default:
          ++pos_;
          // Any other byte is text or header content, buffered by Byte until a flush decodes it.
          if (!SkipFallback()) Byte(static_cast<quint8>(c));
          break;
      }
    }
    Finish();
  }

 private:
  Group& Top() { return groups_.back(); }
  Destination Dest() const { return groups_.back().dest; }

  // ------------------------------------------------------------ groups

  void OpenGroup() {
    skip_ = 0;
    // Pending bytes are decoded before the group opens, so bytes on either side of a brace are
    // never joined into one character.
    FlushBytes();
    // Past kMaxDepth braces are only counted; formatting inside such groups changes the top group
    // and outlasts their close.
    if (static_cast<int>(groups_.size()) >= kMaxDepth) {
      ++flat_depth_;
      return;
    }
    Group copy = Top();
    groups_.push_back(std::move(copy));
    // The first control word after the brace may name a destination.
    group_start_ = true;
  }

  void CloseGroup() {
    skip_ = 0;
    group_start_ = false;
    if (flat_depth_ > 0) {
      --flat_depth_;
      return;
    }
    // A font whose name had no closing ";" ends with its group.
    if (Dest() == Destination::kFontTable) EndFontEntry();
    FlushBytes();
    // The document's own group ends: a last paragraph without \par keeps
    // the properties it had.
    if (groups_.size() == 2) final_para_ = Top().para;
    if (groups_.size() > 1) groups_.pop_back();
  }

  // Inside a skipped group only the braces count, and the escapes that are
  // not braces; binary data is stepped over whole.
  void SkipStep() {
    // A group nested in a skipped one is pushed as a copy, so it is skipped too and its '}'
    // returns to a group that is still skipped.
    const char c = in_[pos_++];
    if (c == '{') {
      if (static_cast<int>(groups_.size()) >= kMaxDepth) {
        ++flat_depth_;
      } else {
        groups_.push_back(Top());
      }
    } else if (c == '}') {
      CloseGroup();
    } else if (c == '\\' && pos_ < in_.size()) {
      if (IsLetter(in_[pos_])) {
        QByteArrayView word;
        int param = 0;
        bool has_param = false;
        ReadWord(&word, &param, &has_param);
        // \binN data is stepped over whole, so braces inside it do not change the depth.
        if (word == "bin" && has_param && param > 0) SkipBinary(param);
      } else {
        // The escaped character is passed over, so \{ and \} in skipped content do not count as
        // braces.
        ++pos_;  // \{ \} \\ and the like
      }
    }
  }

  // ------------------------------------------------------------ control words

  void ReadWord(QByteArrayView* word, int* param, bool* has_param) {
    // Example: "\fs-20 " gives word "fs", param -20 and eats the space; "\par\b" stops at the
    // backslash with no param; a minus without a digit after it is left for Run as text.
    const qsizetype start = pos_;
    while (pos_ < in_.size() && IsLetter(in_[pos_]) && pos_ - start < kMaxControlWordLength) ++pos_;
    *word = in_.sliced(start, pos_ - start);
    bool negative = false;
    if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() && IsDigit(in_[pos_ + 1])) {
      negative = true;
      ++pos_;
    }
    qint64 value = 0;
    *has_param = false;
    while (pos_ < in_.size() && IsDigit(in_[pos_])) {
      *has_param = true;
      // Digits past this size stop adding, and the clamp below keeps the value in int range:
      // "\li99999999999999" gives 2147483647.
      if (value < 100000000000LL) value = value * 10 + (in_[pos_] - '0');
      ++pos_;
    }
    value = std::clamp<qint64>(negative ? -value : value, -2147483647LL, 2147483647LL);
    *param = static_cast<int>(value);
    // One space ends a control word and belongs to it.
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
  }

  // Never moves past the end of the input.
  void SkipBinary(int count) { pos_ = std::min<qsizetype>(in_.size(), pos_ + count); }

  void Control() {
    // A backslash at the very end of the input is dropped.
    if (pos_ >= in_.size()) return;
    const char c = in_[pos_];
    if (!IsLetter(c)) {
      ++pos_;
      Symbol(c);
      return;
    }
    QByteArrayView word;
    int param = 0;
    bool has_param = false;
    ReadWord(&word, &param, &has_param);
    // Only the first control word after '{' is at the group start; reading any word clears the
    // flag.
    const bool at_group_start = group_start_;
    group_start_ = false;
    // \bin is honoured even inside a fallback and uses up no fallback character.
    if (word == "bin") {
      if (has_param && param > 0) SkipBinary(param);
      return;
    }
    if (skip_ > 0) {
      // A control word in a fallback counts as one character.
      --skip_;
      return;
    }
    Word(word, param, has_param, at_group_start);
  }

  void Symbol(char c) {
    const bool at_group_start = group_start_;
    group_start_ = false;
    // Any control symbol but \* cancels a pending \*, so \* must come directly before the word it
    // marks.
    if (c != '*') ignorable_ = false;
    if (c == '*') {
      // An optional destination: kept only where we know it. The word that
      // names it still stands at the start of the group.
      if (at_group_start) {
        ignorable_ = true;
        group_start_ = true;
      }
      return;
    }
    // \'hh gives one byte from two hex digits, \'8a giving 0x8A; with no hex digit after the quote
    // nothing more is consumed and the next character is read as usual.
    if (c == '\'') {
      const int hi = pos_ < in_.size() ? HexValue(in_[pos_]) : -1;
      const int lo = pos_ + 1 < in_.size() ? HexValue(in_[pos_ + 1]) : -1;
      if (hi < 0) return;
      if (lo < 0) {
        ++pos_;  // half an escape: nothing to show
        return;
      }
      const int value = hi * 16 + lo;
      pos_ += 2;
      if (!SkipFallback()) Byte(static_cast<quint8>(value));
      return;
    }
    // Any other control symbol counts as one fallback character.
    if (SkipFallback()) return;
    switch (c) {
      // Escaped bytes stay bytes: in a two-byte code page they may be the
      // second half of a character.
      case '\\':
      case '{':
      case '}': Byte(static_cast<quint8>(c)); break;
      case '~': Special(QChar(0x00A0)); break;
      case '_': Special(QChar(0x2011)); break;
      case '-': break;  // optional hyphen: only where a line breaks
      // An escaped line break ends a paragraph.
      case '\r':
      case '\n': EndParagraph(); break;
      case '\t': Special(u'\t'); break;
      default: break;  // \: \| and unknown symbols
    }
  }

  void Word(QByteArrayView w, int param, bool has_param, bool at_group_start) {
    // Read and cleared at once, so a \* marks only the word right after it.
    const bool ignorable = ignorable_;
    ignorable_ = false;
    Group& g = Top();
    CharState& chr = g.chr;
    ParaState& para = g.para;
    // A toggle without a number switches on; \b0 or \i0 switches off.
    const int on = has_param ? param : 1;

    // Destinations.
    if (at_group_start) {
      if (w == "fonttbl") {
        g.dest = Destination::kFontTable;
        font_entry_ = -1;
        return;
      }
      // A new colour table replaces any earlier one. Each entry starts black with no component
      // set, so an entry that is only ";" becomes an invalid colour, the automatic one.
      if (w == "colortbl") {
        g.dest = Destination::kColourTable;
        colour_ = QColor(0, 0, 0);
        colour_set_ = false;
        colours_.clear();
        return;
      }
      // These destinations hold text to show: the group keeps its destination and its content is
      // read as usual.
      if (w == "fldrslt" || w == "listtext" || w == "pntext" || w == "upr" || w == "shprslt") return;
      // A field is text only through its result (\fldrslt); its
      // instruction is skipped.
      if (ignorable || IsSkippedDestination(w)) {
        // A \* destination not handled above, or a listed one, is skipped with all it holds;
        // buffered text is decoded first.
        FlushBytes();
        g.dest = Destination::kSkip;
        return;
      }
    }

    if (g.dest == Destination::kFontTable) {
      FontTableWord(w, param, has_param);
      return;
    }
    if (g.dest == Destination::kColourTable) {
      // Components are clamped to 0..255; other words in the colour table are ignored.
      const int value = std::clamp(param, 0, 255);
      if (w == "red") {
        colour_.setRed(value);
      } else if (w == "green") {
        colour_.setGreen(value);
      } else if (w == "blue") {
        colour_.setBlue(value);
      } else {
        return;
      }
      colour_set_ = true;
      return;
    }

    // Characters.
    if (w == "u") {
      FlushBytes();
      int code = param;
      if (code < 0) code += 65536;
      if (code >= 0 && code <= 0xFFFF && code != 0) AppendText(QString(QChar(static_cast<char16_t>(code))));
      skip_ = g.uc;
      return;
    }
    if (w == "uc") {
      g.uc = std::clamp(param, 0, 16);
      return;
    }
    // Tables are flattened: a cell ends with a tab, a row with a new paragraph, as do a section
    // and a page.
    if (w == "par" || w == "sect" || w == "page" || w == "row" || w == "nestrow") {
      EndParagraph();
      return;
    }
    if (w == "tab" || w == "cell" || w == "nestcell") return Special(u'\t');
    if (w == "line") return Special(QChar::LineSeparator);
    if (w == "emdash") return Special(QChar(0x2014));
    if (w == "endash") return Special(QChar(0x2013));
    if (w == "bullet") return Special(QChar(0x2022));
    if (w == "lquote") return Special(QChar(0x2018));
    if (w == "rquote") return Special(QChar(0x2019));
    if (w == "ldblquote") return Special(QChar(0x201C));
    if (w == "rdblquote") return Special(QChar(0x201D));
    if (w == "emspace") return Special(QChar(0x2003));
    if (w == "enspace") return Special(QChar(0x2002));
    if (w == "qmspace") return Special(QChar(0x2005));

    // Document.
    if (w == "ansicpg") {
      // Later words win: an \ansicpg after \ansi sets the code page it names.
      if (param > 0) doc_code_page_ = param;
      return;
    }
    if (w == "ansi") return void(doc_code_page_ = kCodePageAnsi);
    if (w == "mac") return void(doc_code_page_ = 10000);
    if (w == "pc") return void(doc_code_page_ = 437);
    if (w == "pca") return void(doc_code_page_ = 850);
    // \deff also sets the font of the current group, and \plain returns to it.
    if (w == "deff") {
      default_font_ = param;
      chr.font = param;
      return;
    }

    // Character formatting.
    if (w == "plain") {
      // \plain resets character formatting but keeps the byte mode and takes the default font.
      const ByteMode mode = chr.mode;
      chr = CharState();
      chr.font = default_font_;
      chr.mode = mode;
      return;
    }
    if (w == "b") return void(chr.bold = on != 0);
    if (w == "i") return void(chr.italic = on != 0);
    if (w == "ul" || w == "uld" || w == "uldb" || w == "uldash" || w == "uldashd" || w == "uldashdd" || w == "ulth" ||
        w == "ulw" || w == "ulwave" || w == "ulhwave" || w == "ulldash" || w == "ulthd" || w == "ulthdash") {
      return void(chr.underline = on != 0);
    }
    if (w == "ulnone") return void(chr.underline = false);
    if (w == "strike" || w == "striked") return void(chr.strike = on != 0);
    if (w == "v") return void(chr.hidden = on != 0);
    if (w == "super") return void(chr.script = 1);
    if (w == "sub") return void(chr.script = -1);
    if (w == "nosupersub") return void(chr.script = 0);
    // A size of 0, a negative one or none gives the default; at most 3276 half-points.
    if (w == "fs") return void(chr.half_points = has_param && param > 0 ? std::min(param, 3276) : kDefaultHalfPoints);
    // Negative entries read as 0, the automatic colour or no highlight; \cb is taken as a
    // highlight.
    if (w == "cf") return void(chr.colour = std::max(0, param));
    if (w == "highlight" || w == "cb") return void(chr.highlight = std::max(0, param));
    if (w == "f") return void(chr.font = param);
    // \dbch also points the associated properties below at double-byte text; \loch and \hich point
    // them back at left-to-right text.
    if (w == "loch" || w == "hich" || w == "dbch") {
      chr.mode = w == "loch" ? ByteMode::kLow : w == "hich" ? ByteMode::kHigh : ByteMode::kDouble;
      chr.associated = w == "dbch" ? Associated::kDoubleByte : Associated::kLeftToRight;
      return;
    }
    if (w == "rtlch") return void(chr.associated = Associated::kRightToLeft);
    if (w == "ltrch") return void(chr.associated = Associated::kLeftToRight);
    // Associated properties count only for double-byte text; those of
    // right-to-left scripts do not concern this reader.
    if (w == "af" || w == "ab" || w == "ai" || w == "afs") {
      if (chr.associated != Associated::kDoubleByte) return;
      if (w == "af")
        chr.double_font = param;
      else if (w == "ab")
        chr.double_bold = on != 0 ? 1 : 0;
      else if (w == "ai")
        chr.double_italic = on != 0 ? 1 : 0;
      else
        chr.double_half_points = has_param && param > 0 ? std::min(param, 3276) : -1;
      return;
    }

    // Paragraph formatting.
    if (w == "pard") return void(para = ParaState());
    if (w == "ql") return void(para.align = Qt::AlignLeft);
    if (w == "qc") return void(para.align = Qt::AlignHCenter);
    if (w == "qr") return void(para.align = Qt::AlignRight);
    if (w == "qj" || w == "qd") return void(para.align = Qt::AlignJustify);
    // Indents may be negative; BlockFormatOf clamps the side margins at 0 but keeps a negative
    // first-line indent.
    if (w == "li") return void(para.left = param);
    if (w == "ri") return void(para.right = param);
    if (w == "fi") return void(para.first = param);
    if (w == "sb") return void(para.before = std::max(0, param));
    if (w == "sa") return void(para.after = std::max(0, param));
    if (w == "sl") return void(para.line = param);
    if (w == "slmult") return void(para.line_multiple = param != 0);
    if (w == "tx" || w == "tb") {
      // At most 64 stops a paragraph; stops at 0 or before are ignored.
      if (para.tabs.size() < 64 && param > 0) para.tabs.push_back(param);
      return;
    }
  }

  // ------------------------------------------------------------ tables of the header

  void FontTableWord(QByteArrayView w, int param, bool has_param) {
    // \fN ends the previous entry and starts entry N; a number seen twice updates the same entry.
    if (w == "f" && has_param) {
      EndFontEntry();
      font_entry_ = param;
      font_name_.clear();
      return;
    }
    // Words before the first \fN have no entry to go to.
    if (font_entry_ < 0) return;
    if (w == "fcharset") {
      const int cp = CodePageOfCharset(param);
      fonts_[font_entry_].code_page = cp;
      return;
    }
    // \cpg and \fcharset set the same value, so whichever comes later wins.
    if (w == "cpg" && param > 0) fonts_[font_entry_].code_page = param;
  }

  // The name of a font ends at ";" (or with its group).
  void EndFontEntry() {
    if (font_entry_ < 0) return;
    if (!font_name_.isEmpty()) {
      FontEntry& f = fonts_[font_entry_];
      // The name is decoded with its font's code page when set, with the document's otherwise; an
      // entry that ends without a name keeps any family it had.
      f.family = Decode(font_name_, f.code_page > 0 ? f.code_page : doc_code_page_).trimmed();
    }
    font_name_.clear();
    font_entry_ = -1;
  }

  void HeaderByte(quint8 b) {
    if (Dest() == Destination::kFontTable) {
      // Name bytes past 256 are dropped; a ";" ends the entry.
      if (b == ';') {
        EndFontEntry();
      } else if (font_entry_ >= 0 && font_name_.size() < 256) {
        font_name_.append(static_cast<char>(b));
      }
    } else if (Dest() == Destination::kColourTable && b == ';') {
      // An entry with no component becomes an invalid colour, which FormatOf leaves unapplied.
      colours_.push_back(colour_set_ ? colour_ : QColor());
      colour_ = QColor(0, 0, 0);
      colour_set_ = false;
    }
  }

  // ------------------------------------------------------------ text

  // True when the character is a \uN fallback and is dropped.
  bool SkipFallback() {
    // Any text clears group_start_, so a control word after text is no longer at the group start.
    group_start_ = false;
    if (skip_ <= 0) return false;
    --skip_;
    return true;
  }

  int CodePageNow() const {
    // The code page of the font the current state shows; a font not in the table, or without a
    // code page, gives the document's.
    auto it = fonts_.find(groups_.back().chr.ShownFont());
    if (it != fonts_.end() && it->second.code_page > 0) return it->second.code_page;
    return doc_code_page_;
  }

  void Byte(quint8 b) {
    if (Dest() != Destination::kText) {
      HeaderByte(b);
      return;
    }
    const CharState& chr = Top().chr;
    const int cp = CodePageNow();
    // The buffer holds bytes of one code page and one format, so a two-byte character is decoded
    // whole; a change of either decodes what is buffered first.
    if (!bytes_.isEmpty() && (cp != bytes_code_page_ || !(chr == bytes_state_))) FlushBytes();
    if (bytes_.isEmpty()) {
      bytes_code_page_ = cp;
      bytes_state_ = chr;
    }
    bytes_.append(static_cast<char>(b));
  }

  QString Decode(const QByteArray& bytes, int code_page) {
    // Shift JIS and UTF-8 are decoded directly, other code pages through a QStringDecoder looked
    // up by name and kept per code page.
    if (code_page == kCodePageShiftJis) return DecodeShiftJis(bytes);
    if (code_page == 65001) return QString::fromUtf8(bytes);
    auto it = decoders_.find(code_page);
    if (it == decoders_.end()) {
      QByteArray name = code_page == 10000                       ? QByteArray("macintosh")
                        : code_page == 437 || code_page == 850   ? "IBM" + QByteArray::number(code_page)
                        : code_page >= 1250 && code_page <= 1258 ? "windows-" + QByteArray::number(code_page)
                                                                 : "CP" + QByteArray::number(code_page);
      // Stateless: each buffer is decoded on its own, with nothing carried over from the one
      // before.
      auto decoder = std::make_unique<QStringDecoder>(name.constData(), QStringConverter::Flag::Stateless);
      // A name Qt does not know is kept as null, so it is looked up once and its bytes read as
      // Latin-1.
      if (!decoder->isValid()) decoder.reset();
      it = decoders_.emplace(code_page, std::move(decoder)).first;
    }
    if (!it->second) return QString::fromLatin1(bytes);
    return it->second->decode(bytes);
  }

  void FlushBytes() {
    if (bytes_.isEmpty()) return;
    const QString text = Decode(bytes_, bytes_code_page_);
    bytes_.clear();
    AppendText(text, bytes_state_);
  }

  void AppendText(const QString& text) { AppendText(text, Top().chr); }
  void AppendText(const QString& text, const CharState& chr) {
    // Hidden (\v) text is dropped; text of the same state joins the current run, and text of any
    // other state first inserts the run.
    if (chr.hidden || text.isEmpty()) return;
    if (!run_.isEmpty() && !(chr == run_state_)) FlushRun();
    if (run_.isEmpty()) run_state_ = chr;
    run_ += text;
  }

  void Special(QChar ch) {
    // Special characters count only in a text destination; the header tables ignore them.
    if (Dest() != Destination::kText) return;
    FlushBytes();
    AppendText(QString(ch));
  }

  QTextCharFormat FormatOf(const CharState& c) const {
    QTextCharFormat f;
    f.setFontWeight(c.ShownBold() ? QFont::Bold : QFont::Normal);
    f.setFontItalic(c.ShownItalic());
    f.setFontUnderline(c.underline);
    f.setFontStrikeOut(c.strike);
    // Half-points to points: \fs21 gives 10.5 pt. A colour index of 0 or past the table's end
    // leaves the default colour.
    f.setFontPointSize(c.ShownHalfPoints() / 2.0);
    if (c.script != 0) {
      f.setVerticalAlignment(c.script > 0 ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignSubScript);
    }
    if (c.colour > 0 && c.colour < static_cast<int>(colours_.size()) && colours_[c.colour].isValid()) {
      f.setForeground(colours_[c.colour]);
    }
    if (c.highlight > 0 && c.highlight < static_cast<int>(colours_.size()) && colours_[c.highlight].isValid()) {
      f.setBackground(colours_[c.highlight]);
    }
    auto it = fonts_.find(c.ShownFont());
    if (it != fonts_.end() && !it->second.family.isEmpty()) f.setFontFamilies({it->second.family});
    return f;
  }

  QTextBlockFormat BlockFormatOf(const ParaState& p) const {
    QTextBlockFormat f;
    f.setAlignment(p.align);
    // Twips to pixels at 96 DPI: \li720 gives 48 px.
    f.setLeftMargin(std::max(0, p.left) * kPixelsPerTwip);
    f.setRightMargin(std::max(0, p.right) * kPixelsPerTwip);
    f.setTextIndent(p.first * kPixelsPerTwip);
    f.setTopMargin(p.before * kPixelsPerTwip);
    f.setBottomMargin(p.after * kPixelsPerTwip);
    // \sl360\slmult1 gives a 150 % line height, \sl360 alone at least 24 px, and \sl-360 exactly
    // 24 px.
    if (p.line != 0) {
      if (p.line_multiple && p.line > 0) {
        f.setLineHeight(p.line * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
      } else if (p.line > 0) {
        f.setLineHeight(p.line * kPixelsPerTwip, QTextBlockFormat::MinimumHeight);
      } else {
        f.setLineHeight(-static_cast<double>(p.line) * kPixelsPerTwip, QTextBlockFormat::FixedHeight);
      }
    }
    if (!p.tabs.empty()) {
      QList<QTextOption::Tab> tabs;
      for (int t : p.tabs) tabs.append(QTextOption::Tab(t * kPixelsPerTwip, QTextOption::LeftTab));
      f.setTabPositions(tabs);
    }
    return f;
  }

  void FlushRun() {
    if (run_.isEmpty()) return;
    cursor_.insertText(run_, FormatOf(run_state_));
    run_.clear();
    // Finish reads this to tell whether the last paragraph has text or is the empty one left by a
    // final \par.
    block_has_text_ = true;
  }

  void EndParagraph() {
    if (Dest() != Destination::kText) return;
    FlushBytes();
    FlushRun();
    // The format goes on the block being ended, before the next block is opened.
    cursor_.setBlockFormat(BlockFormatOf(Top().para));
    // An empty paragraph is as high as the text it would have had.
    cursor_.setBlockCharFormat(FormatOf(Top().chr));
    cursor_.insertBlock();
    block_has_text_ = false;
  }

  void Finish() {
    FlushBytes();
    FlushRun();
    // With groups still open the top group's format applies; once the document's outer group has
    // closed, the format saved at its close does.
    if (block_has_text_) {
      cursor_.setBlockFormat(BlockFormatOf(groups_.size() > 1 ? Top().para : final_para_));
    } else if (doc_->blockCount() > 1) {
      // The last paragraph mark ends the last paragraph; it opens no new one.
      cursor_.deletePreviousChar();
    }
  }

  QByteArrayView in_;
  qsizetype pos_ = 0;
  QTextDocument* doc_;
  QTextCursor cursor_;
  std::vector<Group> groups_;
  // Braces opened past kMaxDepth and not yet closed.
  int flat_depth_ = 0;
  // Set by '{' and kept across \*; cleared by any word, symbol or text.
  bool group_start_ = false;
  // Set by \* at a group start, for the next word only.
  bool ignorable_ = false;
  int skip_ = 0;

  int doc_code_page_ = kCodePageAnsi;
  int default_font_ = -1;
  std::unordered_map<int, FontEntry> fonts_;
  int font_entry_ = -1;
  QByteArray font_name_;
  std::vector<QColor> colours_;
  QColor colour_;
  bool colour_set_ = false;
  // One decoder per code page met; null where Qt has none.
  std::unordered_map<int, std::unique_ptr<QStringDecoder>> decoders_;

  // Undecoded text bytes, with the code page and state they were read under.
  QByteArray bytes_;
  int bytes_code_page_ = 0;
  CharState bytes_state_;
  // Decoded text not yet inserted, all in run_state_.
  QString run_;
  CharState run_state_;
  bool block_has_text_ = false;
  // The paragraph state as the document's outer group closed.
  ParaState final_para_;
};

}  // namespace

// The document is cleared first, so a refused input leaves it empty. A UTF-8 byte order mark and
// leading whitespace are passed over, and anything but "{\rtf" after them is refused with a
// message. Otherwise reading never fails: damaged input gives whatever text could be read, and the
// error is cleared.
bool ReadRtf(QByteArrayView rtf, QTextDocument* document, QString* error) {
  document->clear();
  qsizetype start = 0;
  if (rtf.startsWith("\xEF\xBB\xBF")) start = 3;
  while (start < rtf.size() && (rtf[start] == ' ' || rtf[start] == '\r' || rtf[start] == '\n' || rtf[start] == '\t'))
    ++start;
  if (!rtf.sliced(start).startsWith("{\\rtf")) {
    if (error != nullptr) *error = QStringLiteral("リッチテキスト形式(RTF)の文書ではありません。");
    return false;
  }
  Reader(rtf.sliced(start), document).Run();
  if (error != nullptr) error->clear();
  return true;
}

FileError LoadRtfFile(const QString& path, QTextDocument* document) {
  // A directory is refused up front with EISDIR. errno is reset before the open and before the
  // read so that only their own failure is reported, with ENOENT or EIO when errno stays 0.
  if (QFileInfo(path).isDir()) return FileErrorFromErrno(EISDIR, path);
  QFile file(path);
  errno = 0;
  if (!file.open(QIODevice::ReadOnly)) return FileErrorFromErrno(errno ? errno : ENOENT, path);
  errno = 0;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return FileErrorFromErrno(errno ? errno : EIO, path);
  QString why;
  // Input that is not RTF gives kErrorBadFileFormat with ReadRtf's message.
  if (!ReadRtf(bytes, document, &why)) return FileError{kErrorBadFileFormat, why};
  return {};
}
