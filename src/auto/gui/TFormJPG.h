#pragma once
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class Prompter;
class QCheckBox;
class QLabel;
class QPrinter;
class QScrollArea;

// A picture file read for showing. Pictures come from other stations, so a
// file is never trusted: the decoder's memory is limited and a picture
// claiming more pixels than a screen could ever use is refused before any
// decoding.
struct PictureRead {
    QImage image; // null when refused
    QString message; // why it was refused, ready to show
};
PictureRead readPicture(const QString& path);

// At most this many megabytes for one decoded picture.
inline constexpr int kPictureAllocationLimitMb = 256;
// At most this many pixels (width times height) for one picture.
inline constexpr qint64 kPictureMaxPixels = 40'000'000;

// The picture viewer: one picture, its file name as the caption, the window
// as large as the picture (never larger than the screen: scroll bars show
// the rest) over a panel with "Stay on Top", "Print" and "Close".
class TFormJPG final : public QWidget {
    Q_OBJECT
public:
    explicit TFormJPG(Prompter& prompter, QWidget* parent = nullptr);
    ~TFormJPG() override;

    // Reads the picture and shows the window with it, centred on the
    // screen. A file that cannot be shown gives a message and false; the
    // window then keeps what it showed before.
    bool showPicture(const QString& path);
    // The same with what goes wrong told to `report` instead of a box (a
    // picture another station sent).
    bool showPicture(const QString& path, const std::function<void(const QString&)>& report);

    // Prints the picture at its own size (smaller when the page is), after
    // the print dialog. False when cancelled or failed (failure gives a
    // message).
    bool print();

    // The picture shown; empty before the first.
    QSize pictureSize() const;
    QString picturePath() const { return path_; }
    QScrollArea* scrollArea() const { return scroll_; }
    QLabel* pictureLabel() const { return label_; }

    // The print dialog over the printer; false when cancelled. Tests put in
    // their own (a PDF printer, no dialog).
    using PrintConfirm = std::function<bool(QPrinter&)>;
    void setPrintConfirm(PrintConfirm confirm) { confirmPrint_ = std::move(confirm); }
    QPrinter& printer();

    // Paints `image` on the printer's page at its own size, scaled down to
    // fit with its proportions kept. False when the printer failed.
    static bool paintPicture(QPrinter& printer, const QImage& image);

private:
    void fitToPicture();

    Prompter& prompter_;
    QScrollArea* scroll_ = nullptr;
    QLabel* label_ = nullptr;
    QWidget* panel_ = nullptr;
    QCheckBox* stayOnTop_ = nullptr;
    QString path_;
    std::unique_ptr<QPrinter> printer_;
    PrintConfirm confirmPrint_;
    bool reshowing_ = false; // shown again after "Stay on Top"
};
