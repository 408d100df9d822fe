#include "auto/gui/TFormJPG.h"

#include "core/gui/HelpWindow.h"
#include "core/gui/WindowHelpers.h"
#include "platform/Prompter.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Qt's limit is one setting for the whole program: ours holds while we
// read, and the program's own comes back afterwards.
class AllocationLimit {
public:
    explicit AllocationLimit(int mb)
        : previous_(QImageReader::allocationLimit())
    {
        QImageReader::setAllocationLimit(mb);
    }
    ~AllocationLimit() { QImageReader::setAllocationLimit(previous_); }
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;

private:
    int previous_;
};

QString tooLarge(const QString& path, QSize size)
{
    return path + QStringLiteral(" is too large to show (") + QString::number(size.width()) + QLatin1Char('x')
        + QString::number(size.height()) + QLatin1Char(')');
}

bool exceedsPixelCap(QSize size)
{
    return qint64(size.width()) * qint64(size.height()) > kPictureMaxPixels;
}

// A picture without a resolution of its own prints at a screen's.
constexpr double kScreenDpi = 96.0;

} // namespace

PictureRead readPicture(const QString& path)
{
    PictureRead out;
    auto refuse = [&](const QString& reason) {
        out.message
            = path + QStringLiteral(" is not a picture Halvix can show (") + reason + QLatin1Char(')');
        return out;
    };
    // A pipe or a device would be read without end.
    const QFileInfo info(path);
    if (!info.exists())
        return refuse(QStringLiteral("File not found"));
    if (!info.isFile())
        return refuse(QStringLiteral("not a file"));

    AllocationLimit limit(kPictureAllocationLimitMb);
    QImageReader reader(path);
    // Received files may carry any name: the bytes tell the format.
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return refuse(reader.errorString());
    // The header's size, before a single pixel is decoded.
    const QSize claimed = reader.size();
    if (claimed.isValid() && exceedsPixelCap(claimed)) {
        out.message = tooLarge(path, claimed);
        return out;
    }
    QImage image = reader.read();
    if (image.isNull())
        return refuse(reader.errorString());
    // A format that names no size up front is held by the allocation limit
    // and checked here.
    if (exceedsPixelCap(image.size())) {
        out.message = tooLarge(path, image.size());
        return out;
    }
    out.image = std::move(image);
    return out;
}

TFormJPG::TFormJPG(Prompter& prompter, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , prompter_(prompter)
{
    setObjectName(QStringLiteral("TFormJPG"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    label_ = new QLabel;
    label_->setObjectName(QStringLiteral("Image1"));
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("ScrollBox1"));
    // The client area is the picture itself: no frame around it.
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setWidget(label_);
    layout->addWidget(scroll_, 1);

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("Panel1"));
    auto* row = new QHBoxLayout(panel_);
    row->setContentsMargins(6, 4, 6, 4);
    stayOnTop_ = new QCheckBox(QStringLiteral("Stay on Top"), panel_);
    stayOnTop_->setObjectName(QStringLiteral("StayOnTop"));
    row->addWidget(stayOnTop_);
    row->addStretch(1);
    auto* print = new QPushButton(QStringLiteral("Print"), panel_);
    print->setObjectName(QStringLiteral("Print"));
    print->setToolTip(QStringLiteral("Print the picture"));
    connect(print, &QPushButton::clicked, this, [this] { this->print(); });
    row->addWidget(print);
    auto* close = new QPushButton(QStringLiteral("Close"), panel_);
    close->setObjectName(QStringLiteral("Close"));
    close->setToolTip(QStringLiteral("Close the picture"));
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    row->addWidget(close);
    layout->addWidget(panel_);

    // A picture just received is meant to be seen, over the station's windows.
    stayOnTop_->setChecked(true);
    setStaysOnTop(this, true, reshowing_);
    connect(stayOnTop_, &QCheckBox::toggled, this, [this](bool on) { setStaysOnTop(this, on, reshowing_); });

    setHelpKey(this, QStringLiteral("pictures.html"));
}

TFormJPG::~TFormJPG() = default;

bool TFormJPG::showPicture(const QString& path)
{
    return showPicture(path, [this](const QString& message) { prompter_.error(message); });
}

bool TFormJPG::showPicture(const QString& path, const std::function<void(const QString&)>& report)
{
    PictureRead read = readPicture(path);
    if (read.image.isNull()) {
        report(read.message);
        return false;
    }
    path_ = path;
    setWindowTitle(QFileInfo(path).fileName());
    // The picture is kept once, as the pixmap (a large one is big enough).
    label_->setPixmap(QPixmap::fromImage(std::move(read.image)));
    label_->resize(pictureSize());
    fitToPicture();
    show();
    // Now with the frame, which a window has only once it is shown.
    fitToPicture();
    raise();
    activateWindow();
    return true;
}

void TFormJPG::fitToPicture()
{
    const QSize panel = panel_->sizeHint();
    const QSize picture = pictureSize();
    QSize client(std::max(picture.width(), panel.width()), picture.height() + panel.height());

    const QScreen* screen = this->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // The frame is known only once the window has been shown.
    const QSize frame = isVisible() ? frameGeometry().size() - geometry().size() : QSize(0, 0);
    const QSize room = available.size() - frame;
    // A scroll bar in one direction takes room from the other.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    const bool wide = client.width() > room.width();
    const bool tall = client.height() > room.height();
    if (wide)
        client.rheight() += bar;
    if (tall)
        client.rwidth() += bar;
    client = client.boundedTo(room);
    resize(client);

    QRect outer(QPoint(0, 0), client + frame);
    outer.moveCenter(available.center());
    move(outer.topLeft());
    scroll_->horizontalScrollBar()->setValue(0);
    scroll_->verticalScrollBar()->setValue(0);
}

QSize TFormJPG::pictureSize() const
{
    return label_->pixmap().size();
}

bool TFormJPG::print()
{
    const QPixmap shown = label_->pixmap();
    if (shown.isNull())
        return false;
    if (confirmPrint_ ? !confirmPrint_(printer())
                      : QPrintDialog(&printer(), this).exec() != QDialog::Accepted)
        return false;
    if (!paintPicture(printer(), shown.toImage())) {
        prompter_.error(QStringLiteral("Error printing ") + path_);
        return false;
    }
    return true;
}

QPrinter& TFormJPG::printer()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>();
    return *printer_;
}

bool TFormJPG::paintPicture(QPrinter& printer, const QImage& image)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The picture's own size on paper (by its resolution, else a screen's),
    // made smaller when the page is smaller, centred across the page's top.
    const double dpiX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() * 0.0254 : kScreenDpi;
    const double dpiY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() * 0.0254 : kScreenDpi;
    const QSizeF natural(
        image.width() * printer.resolution() / dpiX, image.height() * printer.resolution() / dpiY);
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    QSizeF size = natural;
    if (size.width() > page.width() || size.height() > page.height())
        size.scale(page.size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((page.width() - size.width()) / 2, 0), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    const bool ended = painter.end();
    return ended && printer.printerState() != QPrinter::Error;
}
