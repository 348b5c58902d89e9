#pragma once

#include <QString>

// The number of user-perceived characters (grapheme clusters) in `text`.
qsizetype graphemeCount(const QString &text);
