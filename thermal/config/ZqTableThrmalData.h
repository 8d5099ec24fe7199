#pragma once

#include <QMap>
#include <QMetaType>
#include <QString>

// One cell of the thermal area table: plain text, a check box or a combo of
// fixed options. For a combo, text is the key of the chosen option and the
// options map keys to shown texts (shown in key order). Row and column are
// filled in by the table for the combo cells it builds.
struct ZqTableThrmalData {
    enum Kind { Text = 0, Check = 1, Combo = 4 };

    bool isChecked = false;
    int kind = Text;
    QString text;
    QMap<QString, QString> options;
    int row = 0;
    int column = 0;
};

Q_DECLARE_METATYPE(ZqTableThrmalData)

using ZqThermalRow = QList<ZqTableThrmalData>;
