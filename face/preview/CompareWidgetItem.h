#pragma once

#include "BaseWidget.h"
#include "EnterPerson.h"
#include "CompareCardInfo.h"

#include <QPointer>

class CircleWidget;
class Piclab;
class QLabel;

// One comparison result: the snapshot card, the similarity gauge with the
// time and the temperature, and the library person's card. 100 ms after it
// is made it reports the recognised name (faceRecognitionSuccess); the
// delay runs in the card's own context, so a card removed sooner reports
// nothing. Platform names are shown as plain text. GUI thread only.
class CompareWidgetItem : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kRecognitionDelayMs = 100;

    CompareWidgetItem(CompareCardInfo info, QWidget *parent, int snapCardKind);

    const CompareCardInfo &info() const { return m_info; }
    Piclab *snapCard() const { return m_widgetSrc; }
    Piclab *personCard() const { return m_widgetDst; }
    CircleWidget *gauge() const { return m_widgetCircle; }
    QLabel *temperatureLabel() const { return m_labelTemp; }
    QString personName() const { return m_name; }
    EnterPerson *addPersonDialog() const { return m_enterPerson; }

    // The age text of a birthday "yyyy-MM-dd hh:mm:ss" at the given date:
    // whole years, empty outside 1 to 100 or for a text that does not parse.
    static QString ageText(const QString &birthday, const QDate &today);
    // Tests shorten the delay of faceRecognitionSuccess.
    static void setRecognitionDelayForTest(int delayMs);

signals:
    void signalSearch(QString url);
    void faceRecognitionSuccess(QString name, QString temp, bool p_bOverTemp);

public slots:
    void slotSearch();
    void slotPicLabClicked();
    void slotSendFaceRecognition();

protected:
    // The card's words (gender, unregistered, library names) in the new
    // language.
    void initTranslation() override;

private:
    void buildForm(int snapCardKind);
    void fill();
    void showTexts();

    CompareCardInfo m_info;
    Piclab *m_widgetSrc = nullptr;
    CircleWidget *m_widgetCircle = nullptr;
    QLabel *m_labelTemp = nullptr;
    Piclab *m_widgetDst = nullptr;
    QLabel *m_labelAnalyseRs = nullptr;
    QPointer<EnterPerson> m_enterPerson;
    QString m_name;
    QString m_temperature;
    bool m_isOverTemperature = false;
};
