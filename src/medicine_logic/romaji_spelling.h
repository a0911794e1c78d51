#pragma once
// Romaji as people type it: one drug's reading may be written "rekippu",
// "rekitpu" or "rekipu", "shi" or "si", "tsu" or "tu", "ro-su", "rousu" or
// "rosu". Both a search key and a query are brought to one form, so that
// any of the common spellings finds the same drugs; the stored keys stay as
// they are.
#include <QString>

// The spelling-free form of a normalised (upper-case) romaji text: kunrei
// for Hepburn (SHI→SI, CHI→TI, TSU→TU, FU→HU, JI→ZI, JA→ZYA, SHA→SYA,
// CHA→TYA), the small tsu (a doubled consonant, "T" before a consonant,
// "XTU", "LTU") and long vowels ("-", "OU", "UU", "EI", doubled vowels)
// left out, "M" before B, P and M read as "N". Characters that are not
// Latin letters stay as they are.
QString CanonicalRomaji(const QString& normalised);
