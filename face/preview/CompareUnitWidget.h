#pragma once

#include <QWidget>

class CircleWidget;
class Piclab;

// One cell of the comparison result grid: the snapshot card (camera name
// and temperature, green or red over the limit), the similarity circle with
// the capture time, and the registered face card (name and gender, library
// path). Texts are shown as plain text; an empty picture path keeps the
// card's picture. GUI thread only.
class CompareUnitWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CompareUnitWidget(QWidget *parent = nullptr);

    void setSimilarity(int similarity, const QString &captureTime);
    void setSnapInfo(const QString &picture, const QString &channelName, const QString &temperature, int kind,
        bool isOverTemperature);
    void setPersonInfo(const QString &picture, const QString &nameAndGender, const QString &libraryPath, int kind,
        const QString &libraryFullName);

    Piclab *snapCard() const { return m_snap; }
    Piclab *personCard() const { return m_person; }
    CircleWidget *circle() const { return m_circle; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_widget = nullptr;
    Piclab *m_snap = nullptr; // "widgetDst"
    CircleWidget *m_circle = nullptr; // "widgetCircle"
    Piclab *m_person = nullptr; // "widgetSrc"
};
