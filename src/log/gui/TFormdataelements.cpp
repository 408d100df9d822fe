/*
 * Builds a dialog with a check box and two editable value boxes each for band, mode and power, and
 * hands the choices back as a logcopies::Adjustment. The constructor creates each trio through
 * addElement() and places its parts in the two rows of the window. The dialog changes no log
 * itself: adjustment() reads the widgets as they stand when it is called.
 */
#include "log/gui/TFormdataelements.h"

#include "core/gui/HelpWindow.h"
#include "core/gui/WindowHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The box is editable so that a value missing from the list can still be entered; NoInsert keeps
// such a value from being added to the list.
QComboBox* valueBox(
    QWidget* parent, const QString& name, const QList<QByteArray>& items, const QByteArray& value)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    for (const QByteArray& item : items)
        c->addItem(QString::fromLatin1(item));
    keepUpperCase(c->lineEdit());
    // Set after the items, because adding the first item to an empty box selects it and would
    // replace this text. The value is shown even if the list lacks it.
    c->setEditText(QString::fromLatin1(value));
    return c;
}

} // namespace

TFormdataelements::TFormdataelements(const Lists& lists, const TQsoRecord& current, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormdataelements"));
    setWindowTitle(QStringLiteral("Data adjust"));
    setHelpKey(this, QStringLiteral("log-tools.html#adjust"));

    auto* layout = new QVBoxLayout(this);
    auto* select = new QGroupBox(QStringLiteral("Select data elements"), this);
    select->setObjectName(QStringLiteral("SelectDataElements"));
    auto* selectLayout = new QHBoxLayout(select);
    layout->addWidget(select);
    auto* values = new QHBoxLayout;
    layout->addLayout(values);

    auto element = [&](const char* name, const QList<QByteArray>& currentList,
                       const QList<QByteArray>& newList, const QByteArray& value) {
        Element e = addElement(name, currentList, newList, value);
        selectLayout->addWidget(e.check);
        // The parent of the "Current" box is the element's group box, so this places the whole
        // group, "New" box included.
        values->addWidget(e.current->parentWidget());
        return e;
    };
    band_ = element("Band", lists.bands, lists.bands, current.band);
    mode_ = element("Mode", lists.modes, lists.modes, current.mode);
    // There is no list of new powers: the box starts with the current power and another has to be
    // typed.
    power_ = element("Power", lists.powers, {}, current.power);

    QDialogButtonBox* buttons = addDialogButtons(this);
    layout->addWidget(buttons);
}

TFormdataelements::Element TFormdataelements::addElement(const char* name,
    const QList<QByteArray>& currentList, const QList<QByteArray>& newList, const QByteArray& value)
{
    const QString caption = QString::fromLatin1(name);
    Element e;
    e.check = new QCheckBox(caption, this);
    e.check->setObjectName(QStringLiteral("Select") + caption);
    auto* group = new QGroupBox(caption, this);
    group->setObjectName(caption + QStringLiteral("Group"));
    e.current = valueBox(group, QStringLiteral("Current") + caption, currentList, value);
    e.replacement = valueBox(group, QStringLiteral("New") + caption, newList, value);
    // Matches the unchecked check box. From here on its toggled signal switches the "New" box,
    // while "Current" stays usable throughout.
    e.replacement->setEnabled(false);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Current"), e.current);
    form->addRow(QStringLiteral("New"), e.replacement);
    QComboBox* replacement = e.replacement;
    connect(e.check, &QCheckBox::toggled, replacement, &QWidget::setEnabled);
    return e;
}

// The texts are copied even when the element is not checked, so `checked` must be consulted before
// they are used.
logcopies::Adjustment::Element TFormdataelements::valueOf(const Element& e)
{
    logcopies::Adjustment::Element v;
    v.checked = e.check->isChecked();
    v.current = e.current->currentText().toLatin1();
    v.replacement = e.replacement->currentText().toLatin1();
    return v;
}

logcopies::Adjustment TFormdataelements::adjustment() const
{
    logcopies::Adjustment a;
    a.band = valueOf(band_);
    a.mode = valueOf(mode_);
    a.power = valueOf(power_);
    return a;
}
