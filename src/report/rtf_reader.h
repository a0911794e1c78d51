// Reading rich text (RTF) documents into a QTextDocument, for the advice
// document of the weekly screen and any RTF a word processor saves.
//
// What is read: groups; paragraphs (\par, \pard) with their alignment,
// indents, spacing before and after, line spacing and tab stops; bold,
// italic, underline, strike-through, hidden text, super- and subscript,
// font sizes, fonts and the colour table (text and highlight colours); the
// special characters (\tab, \line, dashes, quotes, bullets, non-breaking
// space and hyphen); table cells as tabs and rows as paragraphs; \'hh bytes in
// the code page of the font in use or of the document (\ansicpg932 is
// Shift_JIS, a two-byte character may come as two escapes, even across a line
// break); \uN characters with their fallback skipped (\ucN); list and
// numbering texts as plain text; the shown part of a field. Everything else —
// unknown destinations ({\*\...}), font and style tables, document
// information, pictures, objects, headers, footers, binary data — is skipped.
//
// Malformed input never makes the reader fail or stop early: unbalanced
// braces, cut escapes and stray bytes are taken for what they can be. Only a
// text that does not begin as RTF at all is refused.
#pragma once

#include <QByteArrayView>
#include <QString>

#include "core/file_error.h"

class QTextDocument;

// Replaces the document's content with the RTF's. False (document left
// empty, `error` set) when the bytes are not RTF.
bool ReadRtf(QByteArrayView rtf, QTextDocument* document, QString* error = nullptr);

// Reads an RTF file into the document. A missing or unreadable file gives
// its file error; a file that is not RTF gives error 321 (bad file format).
FileError LoadRtfFile(const QString& path, QTextDocument* document);
