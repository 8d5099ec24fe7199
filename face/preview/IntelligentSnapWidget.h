#pragma once

#include "BaseWidget.h"

#include <QImage>

class QLabel;
class QListWidget;
class QPushButton;

// The real-time snapshot strip under the intelligent preview's video: a row
// of vehicle cards above a row of person (and non-motor vehicle) cards,
// newest on the left, at most 25 and 40. Each call adds one card and drops
// at most one old card. The filter button opens the snap configuration; the
// page connects it. GUI thread only.
class IntelligentSnapWidget : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxPersonCards = 40;
    static constexpr int kMaxCarCards = 25;

    explicit IntelligentSnapWidget(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;

    QPushButton *getFilterButton() const { return m_pushButtonFilter; }
    QListWidget *carList() const { return m_listWidget; }
    QListWidget *personList() const { return m_listWidget_2; }

    // One card for a downloaded snapshot: target types 0 and 2 go to the
    // person row, 3 and 4 to the vehicle row; a file that is no picture and
    // any other type add nothing. scaled, when given, is the picture as
    // scaledPicture made it; without it the file is read here.
    void appendPersonInfo(const QString &picturePath, int targetType, const QImage &scaled = QImage());
    // A snapshot, already read, scaled as the card of its target type shows
    // it (null for a type without a row). Any thread.
    static QImage scaledPicture(const QImage &picture, int targetType);

private:
    QLabel *m_snapText = nullptr;
    QPushButton *m_pushButtonFilter = nullptr;
    QLabel *m_labelCar = nullptr;
    QLabel *m_labelPerson = nullptr;
    QListWidget *m_listWidget = nullptr;
    QListWidget *m_listWidget_2 = nullptr;
};
