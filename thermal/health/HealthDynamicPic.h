#pragma once

#include "HealthDynamicInfo.h"

#include <QSize>
#include <QWidget>

class HealthDynamicDlg;
class QLabel;
class QPushButton;

// One diagnosis card: snapshot, temperature with one decimal, illness,
// handler and date; its button opens the diagnosis larger.
class HealthDynamicPic : public QWidget
{
    Q_OBJECT

public:
    HealthDynamicPic(const HealthDynamicInfo &info, QWidget *parent = nullptr);

    virtual void initForm();
    virtual void initTranslation();
    virtual void doAfterWidgetShow() { }

    const HealthDynamicInfo &info() const { return m_info; }
    HealthDynamicDlg *dialog() const { return m_dialog; }
    // The picture rule of the card and its dialog: the file scaled into
    // bound (100 x 200 in the dialog), else the no-data picture.
    static QPixmap cardPicture(const QString &path, const QSize &bound = QSize(100, 200));

public slots:
    void on_pushButtonNext_clicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    HealthDynamicInfo m_info;
    HealthDynamicDlg *m_dialog = nullptr;
    QPushButton *m_buttonNext = nullptr;
};
