// Looking a medicine up on the web: the five search sites, the addresses
// their buttons open, and which saved addresses "URL起動" opens. The program
// only builds addresses; the system's browser does the rest.
#pragma once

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

// Prefix of site k + name + keyword, the name and keyword percent-encoded as
// query text: a name such as "50%120mL" or "A&B" reaches the site as typed,
// never read as an escape or a second query item.
QString SiteAddress(int k, const QString& name, const QString& keyword);
// The address as a person reads it: Japanese shown as itself, while every
// escape that stands for one of the name's own characters ("%25" for "%")
// stays, so the text still opens the same search when copied.
QString ReadableAddress(const QString& address);

// "URL起動" opens only addresses that begin exactly with "http".
bool OpensAsWebAddress(const QString& text);
