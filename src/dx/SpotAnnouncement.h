#pragma once
#include "platform/TextFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

namespace dx {

// A spot comment never grows beyond what a node keeps.
inline constexpr int kSpotCommentLength = 80;
// The auto text and a contest report appended to it.
inline constexpr int kAutoTextLength = 20;
inline constexpr int kGridLength = 8;
inline constexpr int kSpotCallLength = 30;

// A spot this station sends: the DX call, its frequency in kHz as text and a
// comment. `contestReport` is set by a caller in contest mode with "DX spot
// rprt" ticked: it then stands in for the auto text.
struct OutgoingSpot {
    QByteArray call;
    QByteArray frequencyText;
    QByteArray comment;
    std::optional<QByteArray> contestReport;
};

// A radio frequency in Hz as the spot's text: kHz with one decimal
// (14025400 -> "14025.4").
QByteArray frequencyTextFromHz(qint64 hz);

// The dialog's comment with "Add Grid and propagation mode": the comment, a
// blank, then the own locator, the mode and the grid run together.
QByteArray commentWithGrid(
    const QByteArray& comment, const QByteArray& ownLocator, const QByteArray& mode, const QByteArray& grid);

// The text appended to a telnet spot: the contest report when there is one,
// else the auto text; at most 20 characters.
QByteArray autoTextFor(const QByteArray& autoString, const std::optional<QByteArray>& contestReport);

// The comment with the auto text after it, a blank between when both have
// text.
QByteArray commentWithAutoText(const QByteArray& comment, const QByteArray& autoText);

// What goes on the air or to the node: CR, LF and other control characters
// left out.
QByteArray withoutControls(QByteArrayView text);

// "DX <call> <frequency> <comment>", without a line end: the command a node
// takes over telnet or a packet link.
QByteArray spotCommand(const QByteArray& call, const QByteArray& frequencyText, const QByteArray& comment);

// The unconnected packet broadcast, laid out as a node's "DX de" line of 77
// characters and ending in two bells.
QByteArray broadcastSpotLine(const QByteArray& ownCall, const QByteArray& frequencyText,
    const QByteArray& call, const QByteArray& comment, const QTime& utc);

// The reusable comments of the DX alert dialog, kept in "DXSpotcomments.sys"
// in the station directory.
class SpotCommentList {
public:
    static inline const QString FileName = QStringLiteral("DXSpotcomments.sys");
    static QStringList builtIn();

    SpotCommentList();

    const QStringList& items() const { return items_; }
    // Adds a text not yet in the list; false when it is blank or already there.
    bool add(const QString& text);

    // The file's comments, or the built-in list when there is no file. False
    // with the reason when a file is there but cannot be read (the list is
    // left as it was).
    bool load(const QString& stationDir, QString* reason = nullptr);
    // Writes the list, one comment a line, in the encoding and line ends the
    // file was read with.
    bool save(const QString& stationDir, QString* reason = nullptr);

    static QString path(const QString& stationDir);

private:
    QStringList items_;
    TextFile file_;
};

} // namespace dx
