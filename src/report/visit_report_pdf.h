#pragma once
// The visit report on paper: laid out page by page and written as a PDF.

#include <QString>

#include "core/file_error.h"
#include "report/visit_report.h"

class QPagedPaintDevice;

// Lays the report out page by page on `device` (A4 portrait is what it is
// made for) and gives the number of pages.
int PaintVisitReport(QPagedPaintDevice& device, const VisitReport& report);

// Writes the report as a PDF (fonts embedded); the file is replaced whole.
FileError SaveVisitReportPdf(const VisitReport& report, const QString& path, int* pages = nullptr);
