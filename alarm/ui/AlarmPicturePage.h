#pragma once

#include <QWidget>

class CircleWidget;
class QLabel;
class Piclab;

// One picture page of the alarm processing dialog: the snapshot card, the
// similarity gauge (with the measured temperature under it on the
// over-temperature page) and the library card. The page shows what the
// dialog hands it. GUI thread only.
class AlarmPicturePage : public QWidget
{
    Q_OBJECT

public:
    // withTemperature: the over-temperature page (widgetSrc, widgetCircle,
    // label, widgetDst, cards 120 x 170); else the comparison page
    // (widgetSrc_2, widgetCircle_2, widgetDst_2, cards 120 x 180).
    AlarmPicturePage(bool withTemperature, QWidget *parent);

    Piclab *snapshotCard() const { return m_source; }
    Piclab *libraryCard() const { return m_library; }
    CircleWidget *gauge() const { return m_gauge; }
    // Null on the comparison page.
    QLabel *temperatureLabel() const { return m_temperature; }

    // The gauge: value 0 to 100 and the caption under it.
    void setGauge(int value, const QString &caption);

private:
    Piclab *m_source = nullptr;
    CircleWidget *m_gauge = nullptr;
    QLabel *m_temperature = nullptr;
    Piclab *m_library = nullptr;
};
