#pragma once

class QLineEdit;
class QString;
class QTableView;
class QWidget;

// A grid of table rows as the station's windows show them: whole rows
// selected one at a time, read-only, no word wrap, fixed row heights (the
// view never measures the rows of a big table), no row numbers, the last
// column stretched, clickable column titles.
void setUpRecordGrid(QTableView* grid);

// "Stay on top" on or off. Changing the flag hides a shown window; it is
// shown again, and `reshowing` tells its showEvent that this is no new show.
// Nothing happens when the window already is as asked.
void setStaysOnTop(QWidget* window, bool on, bool& reshowing);

// Text typed in any case is kept in capitals (calls, sections, grids), the
// cursor staying where it was.
void keepUpperCase(QLineEdit* edit);

// Enter in a grid: the next column, after the last the next row's first.
void moveToNextCell(QTableView* grid);

// A menu caption as scripts and "Menu/Caption" keys name it: without "&".
QString withoutAccelerators(QString caption);
