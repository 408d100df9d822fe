#pragma once
#include <QList>
#include <QMap>
#include <QRect>
#include <functional>

struct WindowGeometry;
class QAction;
class QMenu;
class QObject;
class QDialog;
class QDialogButtonBox;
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

// A dialog's OK and Cancel, and Help when it has a guide page, named as
// scripts find them ("OK", "Cancel", "Help") and with their tooltips; OK
// accepts and Cancel rejects the dialog. The caller lays the box out.
QDialogButtonBox* addDialogButtons(QDialog* dialog, const QString& helpPage = {});

// The tooltip of a record navigator's button by its name ("NavFirst",
// "NavPrior", "NavNext", "NavLast"); empty for another name.
QString navigatorTip(const QString& buttonName);

// The available areas of the screens there are now.
QList<QRect> availableScreens();
// A stored window opens where it was left, moved onto a screen that is there
// now; a stored 0 size keeps the window's own geometry.
void placeStoredGeometry(QWidget* window, const WindowGeometry& stored, const QList<QRect>& screens);
void placeStoredGeometry(QWidget* window, const WindowGeometry& stored);

// The "Menu/Item" name a window's tests and scripts find a menu entry by:
// both captions without their accelerators.
QString menuActionKey(const QMenu* menu, const QAction* action);
// A menu entry that runs `slot` (in `context`'s lifetime), listed in
// `index` under its menu action key.
QAction* addMenuAction(QMenu* menu, const QString& caption, QObject* context, std::function<void()> slot,
    QMap<QString, QAction*>& index);
