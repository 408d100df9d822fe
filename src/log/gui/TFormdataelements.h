#pragma once
#include "log/LogCopies.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;

// "Data adjust": which of band, mode and power to change in every row of the
// open log, from which value to which.
class TFormdataelements final : public QDialog {
    Q_OBJECT
public:
    // The lists of the boxes and the current QSO's values, which all six
    // boxes start with.
    struct Lists {
        QList<QByteArray> bands;
        QList<QByteArray> modes;
        QList<QByteArray> powers;
    };
    TFormdataelements(const Lists& lists, const TQsoRecord& current, QWidget* parent = nullptr);

    logcopies::Adjustment adjustment() const;

private:
    struct Element {
        QCheckBox* check;
        QComboBox* current;
        QComboBox* replacement;
    };
    Element addElement(const char* name, const QList<QByteArray>& currentList,
        const QList<QByteArray>& newList, const QByteArray& value);
    static logcopies::Adjustment::Element valueOf(const Element& e);

    Element band_ {};
    Element mode_ {};
    Element power_ {};
};
