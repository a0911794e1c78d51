// Looking a medicine up on the web: the five search sites, the addresses
// their buttons open, and which saved addresses "URL起動" opens. The program
// only builds addresses; the system's browser does the rest.
#ifndef YAKUTOKI_MEDICINE_WEB_SEARCH_H_
#define YAKUTOKI_MEDICINE_WEB_SEARCH_H_

#include <QString>

#include <array>

struct SearchSite {
  QString label;   // the site's domain name, the caption of its button
  QString prefix;  // https:// + host + path + "?" + query key + "="
};

inline constexpr int kSearchSiteCount = 5;

// Site k (1..5): two general web search engines, the search of a Japanese
// web portal, the drug search of KEGG MEDICUS, and the drug search of a
// Japanese medical information portal.
const SearchSite& SiteOf(int k);

// Prefix of site k + name + keyword, joined as they are: the browser encodes
// what needs encoding.
QString SiteAddress(int k, const QString& name, const QString& keyword);

// "URL起動" opens only addresses that begin exactly with "http".
bool OpensAsWebAddress(const QString& text);

#endif  // YAKUTOKI_MEDICINE_WEB_SEARCH_H_
