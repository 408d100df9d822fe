/*
 * Cuts the raw word around a clicked column out of a line; a click on a space gives an empty
 * result, since the end stops there.
 */
#include "core/CallCapture.h"

QByteArray wordAtColumn(const QByteArray& line, int column)
{
    if (column < 0 || column >= line.size())
        return {};
    auto delimiter = [](char c) {
        return c == '\r' || c == ' ' || c == '*' || c == ',' || c == ':' || c == '>' || c == '?' || c == '}';
    };
    int start = column;
    while (start > 0 && !delimiter(line[start]))
        --start;
    int end = column;
    while (end < line.size() && line[end] != ' ')
        ++end;
    return line.mid(start, end - start);
}
