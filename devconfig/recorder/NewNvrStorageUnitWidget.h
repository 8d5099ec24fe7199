#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class ST_MSGDiskReport;

// One disk of a recorder as a tile of the storage page: an icon by status,
// the disk's name (in the language in use), a usage bar and the capacity in
// GB. GUI thread only.
class NewNvrStorageUnitWidget : public QWidget
{
    Q_OBJECT

public:
    explicit NewNvrStorageUnitWidget(QWidget *parent = nullptr);

    void setDiskReport(const ST_MSGDiskReport &report);

    // The icon a disk status gets: 1 normal, 2 alarm, any other unusable.
    static QString iconOfStatus(int status);
    // Megabytes as gigabytes with one decimal and "GB".
    static QString gigabytesText(double megabytes);

protected:
    void changeEvent(QEvent *event) override;

private:
    void showDiskName();

    int m_diskId = -1;
    QLabel *m_pIcon = nullptr;
    QLabel *m_pDiskName = nullptr;
    QProgressBar *m_pUsedBar = nullptr;
    QLabel *m_pTotalSize = nullptr;
};
