#pragma once

#include "BaseWidget.h"
#include "EnterPerson.h"
#include "CompareCardInfo.h"

#include <QImage>
#include <QPointer>

class CircleWidget;
class Piclab;
class QLabel;

class QTimer;

// One comparison result: the snapshot card, the similarity gauge with the
// time and the temperature, and the library person's card. 100 ms after it
// is filled it reports the recognised name (faceRecognitionSuccess); a card
// removed or filled again sooner reports nothing for that result. Platform
// names are shown as plain text. GUI thread only, but for scalePictures.
class CompareWidgetItem : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kRecognitionDelayMs = 100;
    // The size given to each of the two picture cards.
    static constexpr int kPictureWidth = 100;
    static constexpr int kPictureHeight = 120;

    // The two pictures as the card shows them, read and scaled beforehand
    // (off the GUI thread) so that the card shows whole at once.
    struct Pictures {
        QImage snapshot;
        QImage person;
        bool isComplete() const { return !snapshot.isNull() && !person.isNull(); }
    };
    // Scales both pictures, already read, for the cards. Any thread.
    static Pictures scalePictures(const QImage &snapshot, const QImage &person, int snapCardKind);

    // Without complete pictures the card reads its pictures itself, off the
    // GUI thread, and shows each when it is ready.
    CompareWidgetItem(
        CompareCardInfo info, QWidget *parent, int snapCardKind, const Pictures &pictures = Pictures());
    // Shows another result in this card, as if it were made for it.
    void setInfo(CompareCardInfo info, const Pictures &pictures);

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

private:
    void buildForm(int snapCardKind);
    void fill(const Pictures &pictures);

    CompareCardInfo m_info;
    Piclab *m_widgetSrc = nullptr;
    CircleWidget *m_widgetCircle = nullptr;
    QLabel *m_labelTemp = nullptr;
    Piclab *m_widgetDst = nullptr;
    QLabel *m_labelAnalyseRs = nullptr;
    QPointer<EnterPerson> m_enterPerson;
    QTimer *m_recognitionTimer = nullptr;
    QString m_name;
    QString m_temperature;
    bool m_isOverTemperature = false;
};
