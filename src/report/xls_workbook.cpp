// glib names a struct member "signals", which Qt defines as a keyword; the
// container writer's headers come first, with Qt's keyword out of the way.
#pragma push_macro("signals")
#undef signals
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>
#pragma pop_macro("signals")

#include "report/xls_workbook.h"

#include <QHash>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

// Record identifiers.
enum : quint16 {
  kEof = 0x000A,
  kDateMode = 0x0022,
  kFont = 0x0031,
  kContinue = 0x003C,
  kWindow1 = 0x003D,
  kPane = 0x0041,
  kCodePage = 0x0042,
  kColInfo = 0x007D,
  kBoundSheet = 0x0085,
  kPalette = 0x0092,
  kXf = 0x00E0,
  kMergedCells = 0x00E5,
  kSst = 0x00FC,
  kLabelSst = 0x00FD,
  kExtSst = 0x00FF,
  kDimensions = 0x0200,
  kBlank = 0x0201,
  kNumber = 0x0203,
  kRow = 0x0208,
  kWindow2 = 0x023E,
  kStyle = 0x0293,
  kFormat = 0x041E,
  kBof = 0x0809,
};

// Texts are stored as UTF-16, which the code page record announces.
constexpr quint16 kCodePageUtf16 = 1200;
// Japanese text in a Japanese font: what a spreadsheet program on a Japanese
// desktop shows by default, so the sheet looks like one of its own.
const QString kFontName = QStringLiteral("ＭＳ Ｐゴシック");
constexpr int kCharsetShiftJis = 128;
constexpr int kDefaultPoints = 10;
// The cell formats every workbook begins with: fifteen style formats and the
// plain cell format. Ours follow.
constexpr int kFirstOwnXf = 16;
constexpr int kPlainCellXf = 15;
// Font index 4 does not exist in the format; four plain fonts come first.
constexpr int kBuiltInFonts = 4;
// Number formats: 1 is "0" and 2 "0.00" built in; others are ours from 164.
constexpr int kFormatInteger = 1;
constexpr int kFormatTwoDecimals = 2;
constexpr int kFirstOwnFormat = 164;
// Colour indexes with a meaning of their own.
constexpr int kAutoFontColour = 0x7FFF;
constexpr int kSystemBackground = 0x41;
constexpr int kSystemForeground = 0x40;
constexpr int kFirstPaletteIndex = 8;
constexpr int kPaletteSize = 56;
constexpr int kRowsPerBlock = 32;
constexpr int kMergesPerRecord = 1026;
constexpr int kStreamMinimum = 4096;  // smaller streams would go to the container's short-stream area

// The colours a new workbook starts with (indexes 8..63).
constexpr std::array<quint32, kPaletteSize> kDefaultPalette = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

// Little-endian bytes.
class Bytes {
 public:
  void U8(int v) { data_.append(static_cast<char>(v & 0xFF)); }
  void U16(int v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(quint32 v) {
    U16(static_cast<int>(v & 0xFFFF));
    U16(static_cast<int>(v >> 16));
  }
  void F64(double v) {
    quint64 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) U8(static_cast<int>(bits >> (8 * i)));
  }
  void Utf16(QStringView text) {
    for (QChar ch : text) U16(ch.unicode());
  }
  // A name with a one-byte length, as fonts and sheets carry it.
  void ShortName(QStringView text) {
    U8(static_cast<int>(text.size()));
    U8(1);
    Utf16(text);
  }
  // A text with a two-byte length.
  void LongName(QStringView text) {
    U16(static_cast<int>(text.size()));
    U8(1);
    Utf16(text);
  }
  const QByteArray& Data() const { return data_; }
  qsizetype Size() const { return data_.size(); }

 private:
  QByteArray data_;
};

// The record stream: a four-byte header (identifier, length) before each body.
class Stream {
 public:
  void Record(quint16 id, const Bytes& body) { Record(id, body.Data()); }
  void Record(quint16 id, const QByteArray& body) {
    Q_ASSERT(body.size() <= kBiffMaxRecordData);
    Bytes header;
    header.U16(id);
    header.U16(static_cast<int>(body.size()));
    data_.append(header.Data());
    data_.append(body);
  }
  qsizetype Size() const { return data_.size(); }
  void PatchU32(qsizetype at, quint32 v) {
    for (int i = 0; i < 4; ++i) data_[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  QByteArray Take() { return std::move(data_); }

 private:
  QByteArray data_;
};

// A cell text the way a sheet cell holds it: line breaks as LF, lone halves
// of surrogate pairs replaced, cut to the longest text a cell takes.
QString SheetText(const QString& text, bool* multiline) {
  QString out = text;
  if (out.contains(u'\r')) {
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
  }
  for (qsizetype i = 0; i < out.size(); ++i) {
    const QChar ch = out[i];
    if (ch.isHighSurrogate() && i + 1 < out.size() && out[i + 1].isLowSurrogate()) {
      ++i;
    } else if (ch.isSurrogate()) {
      out[i] = QChar::ReplacementCharacter;
    }
  }
  if (out.size() > kXlsMaxCellText) {
    qsizetype cut = kXlsMaxCellText;
    if (out[cut - 1].isHighSurrogate()) --cut;
    out.truncate(cut);
  }
  *multiline = out.contains(u'\n');
  return out;
}

// The palette: the default colours, with the colours the grid uses put in
// place of defaults it does not use. A grid with more colours than the
// palette holds gets the nearest ones for the rest.
class Palette {
 public:
  Palette() : colours_(kDefaultPalette) {}

  void Plan(const std::vector<quint32>& used) {
    std::array<bool, kPaletteSize> taken{};
    // Black and white keep their places; so does every default in use.
    taken[0] = taken[1] = true;
    std::vector<quint32> missing;
    for (quint32 rgb : used) {
      const int at = Find(rgb);
      if (at >= 0) {
        taken[static_cast<size_t>(at)] = true;
      } else {
        missing.push_back(rgb);
      }
    }
    int slot = kPaletteSize - 1;
    for (quint32 rgb : missing) {
      while (slot >= 0 && taken[static_cast<size_t>(slot)]) --slot;
      if (slot < 0) break;
      colours_[static_cast<size_t>(slot)] = rgb;
      taken[static_cast<size_t>(slot)] = true;
    }
  }

  // The colour index of a colour (exact, or the nearest when the palette is full).
  int Index(quint32 rgb) const {
    const int exact = Find(rgb);
    if (exact >= 0) return exact + kFirstPaletteIndex;
    int best = 0;
    qint64 best_distance = -1;
    for (int i = 0; i < kPaletteSize; ++i) {
      const quint32 c = colours_[static_cast<size_t>(i)];
      const qint64 dr = static_cast<qint64>((c >> 16) & 0xFF) - ((rgb >> 16) & 0xFF);
      const qint64 dg = static_cast<qint64>((c >> 8) & 0xFF) - ((rgb >> 8) & 0xFF);
      const qint64 db = static_cast<qint64>(c & 0xFF) - (rgb & 0xFF);
      const qint64 d = dr * dr + dg * dg + db * db;
      if (best_distance < 0 || d < best_distance) {
        best = i;
        best_distance = d;
      }
    }
    return best + kFirstPaletteIndex;
  }

  void Write(Stream& out) const {
    Bytes b;
    b.U16(kPaletteSize);
    for (quint32 c : colours_) {
      b.U8(static_cast<int>(c >> 16));
      b.U8(static_cast<int>(c >> 8));
      b.U8(static_cast<int>(c));
      b.U8(0);
    }
    out.Record(kPalette, b);
  }

 private:
  int Find(quint32 rgb) const {
    for (int i = 0; i < kPaletteSize; ++i)
      if (colours_[static_cast<size_t>(i)] == rgb) return i;
    return -1;
  }
  std::array<quint32, kPaletteSize> colours_;
};

struct FontKey {
  int twips;  // height
  bool bold;
  quint32 colour;  // RGB; black is the automatic colour
  auto operator<=>(const FontKey&) const = default;
};

struct XfKey {
  int font;    // font index as stored
  int format;  // number format index
  int horizontal;
  int vertical;
  bool wrap;
  int fill;  // colour index, -1 without a fill
  auto operator<=>(const XfKey&) const = default;
};

// Everything the sheet needs of one cell once the grid has been looked at.
struct PlannedCell {
  enum Kind : quint8 { kNone, kBlank, kText, kNumber } kind = kNone;
  int xf = kPlainCellXf;
  quint32 sst = 0;
  double number = 0;
};

int HorizontalOf(Qt::Alignment a) {
  if (a & Qt::AlignLeft) return 1;
  if (a & Qt::AlignHCenter) return 2;
  if (a & Qt::AlignRight) return 3;
  if (a & Qt::AlignJustify) return 5;
  return 0;
}

int VerticalOf(Qt::Alignment a) {
  if (a & Qt::AlignTop) return 0;
  if (a & Qt::AlignVCenter) return 1;
  return 2;
}

// Twips of the grid to the sheet's column width unit (1/256 of the width of
// a digit, about 7 pixels of a 10-point font).
int ColumnWidthUnits(int twips) {
  const double pixels = std::max(0, twips) / 15.0;
  const long units = std::lround(pixels / 7.0 * 256.0);
  return static_cast<int>(std::clamp<long>(units, 0, 0xFF00));
}

class WorkbookWriter {
 public:
  WorkbookWriter(const Sheet& grid, const QString& sheet_name) : g_(grid), sheet_name_(sheet_name) {}

  QByteArray Build() {
    Plan();
    WriteGlobals();
    WriteSheet();
    return out_.Take();
  }

 private:
  int FontFor(const SheetCell& cell) {
    const int points = cell.pointSize > 0 ? cell.pointSize : kDefaultPoints;
    const FontKey key{std::clamp(points * 20, 20, 0x7FFF), cell.bold, cell.fore.value_or(0)};
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    const int index = static_cast<int>(font_order_.size()) + kBuiltInFonts + 1;
    fonts_.emplace(key, index);
    font_order_.push_back(key);
    return index;
  }

  int FormatFor(int decimals) {
    if (decimals <= 0) return kFormatInteger;
    if (decimals == 2) return kFormatTwoDecimals;
    auto it = formats_.find(decimals);
    if (it != formats_.end()) return it->second;
    const int index = kFirstOwnFormat + static_cast<int>(formats_.size());
    formats_.emplace(decimals, index);
    return index;
  }

  int XfFor(const XfKey& key) {
    auto it = xfs_.find(key);
    if (it != xfs_.end()) return it->second;
    const int index = kFirstOwnXf + static_cast<int>(xf_order_.size());
    xfs_.emplace(key, index);
    xf_order_.push_back(key);
    return index;
  }

  static bool HasFill(const SheetCell& cell) { return cell.back && *cell.back != 0xFFFFFF; }

  // Looks at every cell once: texts into the string table, looks into
  // fonts, formats and cell formats, colours into the palette.
  void Plan() {
    std::vector<quint32> used;
    QHash<quint32, bool> seen;
    auto note = [&](quint32 rgb) {
      if (!seen.contains(rgb)) {
        seen.insert(rgb, true);
        used.push_back(rgb);
      }
    };
    for (const SheetCell& cell : g_.cells) {
      if (HasFill(cell)) note(*cell.back);
      if (cell.fore && *cell.fore != 0) note(*cell.fore);
    }
    palette_.Plan(used);

    cells_.assign(static_cast<size_t>(g_.rows) * static_cast<size_t>(g_.cols), PlannedCell{});
    QHash<QString, quint32> sst_index;
    for (int r = 0; r < g_.rows; ++r) {
      for (int c = 0; c < g_.cols; ++c) {
        const SheetCell& cell = g_.Cell(r, c);
        PlannedCell& out = cells_[static_cast<size_t>(r) * g_.cols + c];
        bool multiline = false;
        const QString text = SheetText(cell.text, &multiline);
        CellNumber number;
        const bool is_number = !text.isEmpty() && ReadCellNumber(text, &number);
        const bool fill = HasFill(cell);
        if (text.isEmpty() && !fill) continue;
        XfKey key{
            FontFor(cell), is_number ? FormatFor(number.decimals) : 0, HorizontalOf(cell.align), VerticalOf(cell.align),
            multiline,     fill ? palette_.Index(*cell.back) : -1};
        out.xf = XfFor(key);
        if (text.isEmpty()) {
          out.kind = PlannedCell::kBlank;
        } else if (is_number) {
          out.kind = PlannedCell::kNumber;
          out.number = number.value;
        } else {
          out.kind = PlannedCell::kText;
          auto it = sst_index.constFind(text);
          if (it == sst_index.constEnd()) {
            it = sst_index.insert(text, static_cast<quint32>(strings_.size()));
            strings_.push_back(text);
          }
          out.sst = *it;
          ++sst_total_;
        }
      }
    }
  }

  void Bof(int kind) {
    Bytes b;
    b.U16(0x0600);  // BIFF8
    b.U16(kind);
    b.U16(0x0DBB);  // build and year of the format's release
    b.U16(0x07CC);
    b.U32(0);
    b.U32(0x06);  // lowest version that can read the file: BIFF8
    out_.Record(kBof, b);
  }

  void Eof() { out_.Record(kEof, QByteArray()); }

  void FontRecord(int twips, bool bold, int colour) {
    Bytes b;
    b.U16(twips);
    // Bold is told twice: by the weight, and by the flag older readers use.
    b.U16(bold ? 0x0001 : 0);
    b.U16(colour);
    b.U16(bold ? 700 : 400);
    b.U16(0);  // no super- or subscript
    b.U8(0);   // no underline
    b.U8(0);   // family
    b.U8(kCharsetShiftJis);
    b.U8(0);
    b.ShortName(kFontName);
    out_.Record(kFont, b);
  }

  void XfRecord(int font, int format, bool style, int align, int used, int fill_colour) {
    Bytes b;
    b.U16(font);
    b.U16(format);
    // Locked; a style format has no parent (0xFFF), a cell format's parent is style 0.
    b.U16(style ? 0xFFF5 : 0x0001);
    b.U8(align);
    b.U8(0);  // no rotation
    b.U8(0);  // no indent
    b.U8(used);
    b.U32(0);                                   // no borders
    b.U32(fill_colour >= 0 ? (1u << 26) : 0u);  // solid fill pattern
    b.U16((fill_colour >= 0 ? fill_colour : kSystemForeground) | (kSystemBackground << 7));
    out_.Record(kXf, b);
  }

  void WriteGlobals() {
    Bof(0x0005);
    {
      Bytes b;
      b.U16(kCodePageUtf16);
      out_.Record(kCodePage, b);
    }
    {
      Bytes b;
      b.U16(0);
      b.U16(0);
      b.U16(15000);  // window size in twips
      b.U16(9000);
      b.U16(0x0038);  // scroll bars and sheet tabs shown
      b.U16(0);       // first sheet active
      b.U16(0);
      b.U16(1);  // one sheet selected
      b.U16(600);
      out_.Record(kWindow1, b);
    }
    {
      Bytes b;
      b.U16(0);  // dates count from 1900
      out_.Record(kDateMode, b);
    }
    for (int i = 0; i < kBuiltInFonts; ++i) FontRecord(kDefaultPoints * 20, false, kAutoFontColour);
    for (const FontKey& f : font_order_) {
      FontRecord(f.twips, f.bold, f.colour == 0 ? kAutoFontColour : palette_.Index(f.colour));
    }
    for (const auto& [decimals, index] : formats_) {
      Bytes b;
      b.U16(index);
      b.LongName(QStringLiteral("0.") + QString(decimals, u'0'));
      out_.Record(kFormat, b);
    }
    // Style formats 0..14, then the plain cell format 15.
    constexpr int kBottom = 2 << 4;
    XfRecord(0, 0, true, kBottom, 0x00, -1);
    for (int i = 1; i < kPlainCellXf; ++i) XfRecord(i <= 2 ? 1 : i <= 4 ? 2 : 0, 0, true, kBottom, 0xF4, -1);
    XfRecord(0, 0, false, kBottom, 0x00, -1);
    for (const XfKey& x : xf_order_) {
      const int align = x.horizontal | (x.wrap ? 0x08 : 0) | (x.vertical << 4);
      XfRecord(x.font, x.format, false, align, 0xFC, x.fill);
    }
    {
      Bytes b;
      b.U16(0x8000);  // built-in style on format 0
      b.U8(0);        // "Normal"
      b.U8(0xFF);
      out_.Record(kStyle, b);
    }
    palette_.Write(out_);
    {
      Bytes b;
      b.U32(0);  // the sheet's offset, filled in below
      b.U8(0);   // visible
      b.U8(0);   // worksheet
      b.ShortName(sheet_name_);
      sheet_offset_at_ = out_.Size() + 4;
      out_.Record(kBoundSheet, b);
    }
    WriteSst();
    Eof();
  }

  // The string table, continued in further records where it outgrows one.
  // A string's length and flags never leave their record; where its
  // characters go on in the next record, that record starts with the flags
  // again. A character pair (surrogates) is never split.
  void WriteSst() {
    const int per_bucket = std::max(8, static_cast<int>((strings_.size() + 127) / 128));
    Bytes ext;
    ext.U16(per_bucket);

    QByteArray record;
    quint16 record_id = kSst;
    auto flush = [&] {
      out_.Record(record_id, record);
      record.clear();
      record_id = kContinue;
    };
    auto put16 = [&](int v) {
      record.append(static_cast<char>(v & 0xFF));
      record.append(static_cast<char>((v >> 8) & 0xFF));
    };
    auto put32 = [&](quint32 v) {
      put16(static_cast<int>(v & 0xFFFF));
      put16(static_cast<int>(v >> 16));
    };
    put32(sst_total_);
    put32(static_cast<quint32>(strings_.size()));

    for (size_t i = 0; i < strings_.size(); ++i) {
      const QString& s = strings_[i];
      if (record.size() + 3 > kBiffMaxRecordData) flush();
      if (i % static_cast<size_t>(per_bucket) == 0) {
        ext.U32(static_cast<quint32>(out_.Size() + 4 + record.size()));
        ext.U16(static_cast<int>(4 + record.size()));
        ext.U16(0);
      }
      put16(static_cast<int>(s.size()));
      record.append('\x01');  // UTF-16 characters
      qsizetype done = 0;
      while (done < s.size()) {
        qsizetype room = (kBiffMaxRecordData - record.size()) / 2;
        qsizetype n = std::min<qsizetype>(room, s.size() - done);
        if (done + n < s.size() && n > 0 && s[done + n - 1].isHighSurrogate()) --n;
        for (qsizetype k = 0; k < n; ++k) put16(s[done + k].unicode());
        done += n;
        if (done < s.size()) {
          flush();
          record.append('\x01');
        }
      }
    }
    flush();
    out_.Record(kExtSst, ext);
  }

  void WriteSheet() {
    out_.PatchU32(sheet_offset_at_, static_cast<quint32>(out_.Size()));
    Bof(0x0010);
    {
      Bytes b;
      b.U32(0);
      b.U32(static_cast<quint32>(g_.rows));
      b.U16(0);
      b.U16(g_.cols);
      b.U16(0);
      out_.Record(kDimensions, b);
    }
    for (int c = 0; c < g_.cols; ++c) {
      Bytes b;
      b.U16(c);
      b.U16(c);
      b.U16(ColumnWidthUnits(g_.colWidthTwips[static_cast<size_t>(c)]));
      b.U16(kPlainCellXf);
      b.U16(g_.colHidden[static_cast<size_t>(c)] ? 0x0001 : 0x0000);
      b.U16(0);
      out_.Record(kColInfo, b);
    }
    for (int first = 0; first < g_.rows; first += kRowsPerBlock) {
      const int last = std::min(g_.rows, first + kRowsPerBlock);
      for (int r = first; r < last; ++r) RowRecord(r);
      for (int r = first; r < last; ++r) CellRecords(r);
    }
    WriteWindow();
    for (size_t i = 0; i < g_.merged.size(); i += kMergesPerRecord) {
      const size_t n = std::min<size_t>(kMergesPerRecord, g_.merged.size() - i);
      Bytes b;
      b.U16(static_cast<int>(n));
      for (size_t k = i; k < i + n; ++k) {
        const SheetMerge& m = g_.merged[k];
        b.U16(m.row1);
        b.U16(m.row2);
        b.U16(m.col1);
        b.U16(m.col2);
      }
      out_.Record(kMergedCells, b);
    }
    Eof();
  }

  void RowRecord(int r) {
    int first_col = -1, last_col = -1;
    for (int c = 0; c < g_.cols; ++c) {
      if (cells_[static_cast<size_t>(r) * g_.cols + c].kind != PlannedCell::kNone) {
        if (first_col < 0) first_col = c;
        last_col = c;
      }
    }
    const int height = std::clamp(g_.rowHeightTwips[static_cast<size_t>(r)], 1, 8192);
    Bytes b;
    b.U16(r);
    b.U16(first_col < 0 ? 0 : first_col);
    b.U16(first_col < 0 ? 0 : last_col + 1);
    b.U16(height);
    b.U16(0);
    b.U16(0);
    // Height set by us (not from the font); hidden rows have zero height shown.
    b.U16(0x0100 | 0x0040 | (g_.rowHidden[static_cast<size_t>(r)] ? 0x0020 : 0));
    b.U16(kPlainCellXf);
    out_.Record(kRow, b);
  }

  void CellRecords(int r) {
    for (int c = 0; c < g_.cols; ++c) {
      const PlannedCell& cell = cells_[static_cast<size_t>(r) * g_.cols + c];
      if (cell.kind == PlannedCell::kNone) continue;
      Bytes b;
      b.U16(r);
      b.U16(c);
      b.U16(cell.xf);
      switch (cell.kind) {
        case PlannedCell::kText:
          b.U32(cell.sst);
          out_.Record(kLabelSst, b);
          break;
        case PlannedCell::kNumber:
          b.F64(cell.number);
          out_.Record(kNumber, b);
          break;
        default: out_.Record(kBlank, b); break;
      }
    }
  }

  // The fixed rows and columns stay in view, as they do in the grid.
  void WriteWindow() {
    const bool frozen = g_.fixedRows > 0 || g_.fixedCols > 0;
    Bytes b;
    // Grid lines, headers, zeros, automatic grid colour, outline symbols, selected, active.
    b.U16(0x06B6 | (frozen ? 0x0108 : 0));
    b.U16(0);
    b.U16(0);
    b.U16(kSystemForeground);
    b.U16(0);
    b.U16(0);
    b.U16(0);
    b.U16(0);
    b.U16(0);
    out_.Record(kWindow2, b);
    if (!frozen) return;
    Bytes p;
    p.U16(g_.fixedCols);
    p.U16(g_.fixedRows);
    p.U16(g_.fixedRows);
    p.U16(g_.fixedCols);
    // The active pane is the one that scrolls both ways.
    p.U8(g_.fixedRows > 0 && g_.fixedCols > 0 ? 0 : g_.fixedRows > 0 ? 2 : 1);
    p.U8(0);
    out_.Record(kPane, p);
  }

  const Sheet& g_;
  QString sheet_name_;
  Stream out_;
  Palette palette_;
  std::map<FontKey, int> fonts_;
  std::vector<FontKey> font_order_;
  std::map<int, int> formats_;  // decimals -> format index
  std::map<XfKey, int> xfs_;
  std::vector<XfKey> xf_order_;
  std::vector<PlannedCell> cells_;
  std::vector<QString> strings_;
  quint32 sst_total_ = 0;
  qsizetype sheet_offset_at_ = 0;
};

bool FitsSheet(const Sheet& g) {
  return g.rows >= 0 && g.cols >= 0 && g.rows <= kXlsMaxRows && g.cols <= kXlsMaxCols &&
         g.colWidthTwips.size() == static_cast<size_t>(g.cols) && g.colHidden.size() == static_cast<size_t>(g.cols) &&
         g.rowHeightTwips.size() == static_cast<size_t>(g.rows) && g.rowHidden.size() == static_cast<size_t>(g.rows) &&
         g.cells.size() == static_cast<size_t>(g.rows) * static_cast<size_t>(g.cols);
}

}  // namespace

bool ReadCellNumber(const QString& text, CellNumber* number) {
  // -?(0|[1-9][0-9]*)(\.[0-9]+)?, ASCII digits only.
  const qsizetype n = text.size();
  qsizetype i = 0;
  if (i < n && text[i] == u'-') ++i;
  const qsizetype int_start = i;
  while (i < n && text[i] >= u'0' && text[i] <= u'9') ++i;
  const qsizetype int_digits = i - int_start;
  if (int_digits == 0) return false;
  if (int_digits > 1 && text[int_start] == u'0') return false;
  int decimals = 0;
  if (i < n && text[i] == u'.') {
    ++i;
    const qsizetype frac_start = i;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') ++i;
    decimals = static_cast<int>(i - frac_start);
    if (decimals == 0) return false;
  }
  if (i != n) return false;
  // Significant digits: what a double keeps exactly enough to show again.
  int significant = 0;
  bool leading = true;
  for (qsizetype k = int_start; k < n; ++k) {
    if (text[k] == u'.') continue;
    if (leading && text[k] == u'0') continue;
    leading = false;
    ++significant;
  }
  if (significant > 15) return false;
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (!ok || !std::isfinite(value)) return false;
  // "-0" and "-0.0" would come back without their sign.
  if (value == 0 && text.startsWith(u'-')) return false;
  number->value = value;
  number->decimals = decimals;
  return true;
}

QByteArray BuildWorkbookStream(const Sheet& grid, const QString& sheet_name) {
  if (!FitsSheet(grid)) return QByteArray();
  QString name = sheet_name.left(31);
  for (QChar& ch : name)
    if (QStringLiteral("[]:*?/\\").contains(ch)) ch = u'_';
  if (name.isEmpty()) name = QStringLiteral("Sheet1");
  return WorkbookWriter(grid, name).Build();
}

FileError BuildXlsFile(const Sheet& grid, QByteArray* file) {
  if (!FitsSheet(grid)) {
    // "Overflow", with a text the error report shows as it stands.
    return FileError{6, QStringLiteral("表が大きすぎてエクセル形式で出力できません（%1行、%2列まで）。")
                            .arg(kXlsMaxRows)
                            .arg(kXlsMaxCols)};
  }
  QByteArray stream = BuildWorkbookStream(grid);
  if (stream.size() < kStreamMinimum) stream.append(QByteArray(kStreamMinimum - stream.size(), '\0'));

  static std::once_flag gsf_ready;
  std::call_once(gsf_ready, [] { gsf_init(); });

  GsfOutput* sink = gsf_output_memory_new();
  GsfOutfile* ole = gsf_outfile_msole_new(sink);
  bool ok = ole != nullptr;
  if (ok) {
    // The class of a spreadsheet workbook, as spreadsheet programs mark their files.
    static const guint8 kWorkbookClass[16] = {0x20, 0x08, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                              0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
    gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(ole), kWorkbookClass);
    GsfOutput* workbook = gsf_outfile_new_child(ole, "Workbook", FALSE);
    ok = workbook != nullptr && gsf_output_write(workbook, static_cast<size_t>(stream.size()),
                                                 reinterpret_cast<const guint8*>(stream.constData()));
    if (workbook != nullptr) {
      ok = gsf_output_close(workbook) && ok;
      g_object_unref(workbook);
    }
    ok = gsf_output_close(GSF_OUTPUT(ole)) && ok;
    g_object_unref(ole);
  }
  if (ok) {
    const gsf_off_t size = gsf_output_size(sink);
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink));
    if (bytes != nullptr && size > 0) {
      *file = QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
    } else {
      ok = false;
    }
  }
  if (!gsf_output_is_closed(sink)) gsf_output_close(sink);
  g_object_unref(sink);
  if (!ok) return FileError{kErrorDeviceIO, QStringLiteral("エクセル形式のファイルを組み立てられませんでした。")};
  return {};
}
