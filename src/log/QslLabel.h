#pragma once
#include "log/QsoRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The address label of a QSL card: eight lines for one QSO. Lines 1 and 8
// stay empty (room for the label's edges), 2 to 6 say who, what, when, where
// and how the card travels, 7 is the credit line.
namespace qsl {

inline constexpr int kLabelLines = 8;
// Lines 2 to 6 are cut to this, the width of a label.
inline constexpr int kLineWidth = 40;
// What the "QSL Manager" box takes.
inline constexpr int kManagerLength = 10;

// The QSL manager named in the comments by "Q=": the text after it up to the
// next blank (at most kManagerLength characters); empty when none.
QByteArray managerFromComments(const QByteArray& comments);

// The label for `qso` confirmed by `ownCall`, sent via `manager` when that
// is not empty.
QStringList composeLabel(const TQsoRecord& qso, const QByteArray& ownCall, const QByteArray& manager);
// The same with the manager the comments name.
inline QStringList composeLabel(const TQsoRecord& qso, const QByteArray& ownCall)
{
    return composeLabel(qso, ownCall, managerFromComments(qso.comments));
}

// Appends labels to the label file, each as its lines and one empty line.
// The file keeps its encoding and line ends (a new one gets CR LF); the
// whole file is written beside it and renamed over it, so a failure leaves
// it as it was. False with the reason when it cannot be written.
bool appendLabels(const QString& path, const QList<QStringList>& labels, QString* reason = nullptr);

} // namespace qsl
