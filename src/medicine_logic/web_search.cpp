/*
 * Builds web-search addresses for a medicine from a fixed table of sites chosen by a 1-based
 * number, and turns stored addresses back into readable text. SiteOf picks the table entry, and
 * SiteAddress appends the encoded query to that entry's prefix.
 */
#include "medicine_logic/web_search.h"

#include <QUrl>
#include <algorithm>

namespace {

const std::array<SearchSite, kSearchSiteCount>& Sites() {
  static const std::array<SearchSite, kSearchSiteCount> sites{{
      {QStringLiteral("google.com"), QStringLiteral("https://www.google.com/search?q=")},
      {QStringLiteral("bing.com"), QStringLiteral("https://www.bing.com/search?q=")},
      {QStringLiteral("yahoo.co.jp"), QStringLiteral("https://search.yahoo.co.jp/search?p=")},
      {QStringLiteral("kegg.jp"), QStringLiteral("https://www.kegg.jp/medicus-bin/search_drug?search_keyword=")},
      {QStringLiteral("qlife.jp"), QStringLiteral("https://www.qlife.jp/meds/search/?k=")},
  }};
  return sites;
}

}  // namespace

const SearchSite& SiteOf(int k) {
  // Out-of-range numbers are clamped rather than refused: k = 0 gives the first site and any k
  // above kSearchSiteCount gives the last, then 1 is subtracted for the array index.
  const int index = std::clamp(k, 1, kSearchSiteCount) - 1;
  return Sites()[static_cast<size_t>(index)];
}

QString SiteAddress(int k, const QString& name, const QString& keyword) {
  // Name and keyword are joined without a separator before encoding; the encoded bytes are ASCII,
  // so fromLatin1 loses nothing.
  return SiteOf(k).prefix + QString::fromLatin1(QUrl::toPercentEncoding(name + keyword));
}

QString ReadableAddress(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  // Text that fails strict parsing is returned unchanged; otherwise the display form decodes the
  // percent-escapes.
  return url.isValid() ? url.toDisplayString() : address;
}

// The case-sensitive prefix test also accepts "https", but not "HTTP".
bool OpensAsWebAddress(const QString& text) { return text.startsWith(QLatin1String("http"), Qt::CaseSensitive); }
