#pragma once
#include <QByteArray>

// The word under a click in the receive window, before cleaning: from the
// nearest delimiter on its left (included) to the next space on its right.
// Empty when the column is outside the line.
QByteArray wordAtColumn(const QByteArray& line, int column);
