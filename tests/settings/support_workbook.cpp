// The settings tests read the all-data export back with the report layer's
// reader of workbooks (xlrd behind tests/report/read_xls.py), compiled in here.
#include "report/support_xls_reader.cpp"  // NOLINT(bugprone-suspicious-include)
