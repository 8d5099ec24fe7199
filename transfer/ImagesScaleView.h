#pragma once

#include "ZqDialog.h"

#include <QMap>
#include <QStringList>

class ImageScaleThread;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QThreadPool;

// The batch picture-shrinking dialog: the operator picks pictures, sees a
// preview at the proposed proportion, and Batch shrinks every .jpg and .png
// of the first picture's folder in place on up to ten threads, keeping the
// originals in "backup/". When every job has reported the dialog announces
// success, or failure when any job failed, and closes. Cancel withdraws the
// jobs not started yet. GUI thread only; the jobs run on the dialog's pool.
class ImagesScaleView : public ZqDialog
{
    Q_OBJECT

public:
    explicit ImagesScaleView(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    void showDialog();

    // Test seam: the files the picker returns (an empty list: cancelled).
    using PictureChooser = std::function<QStringList()>;
    void setPictureChooser(PictureChooser chooser) { m_chooser = std::move(chooser); }

    static QStringList getFileNames(const QString &dirPath);

    QSpinBox *spinBox() const { return m_spinBox; }
    QPushButton *batchButton() const { return m_pushButtonBat; }
    QLabel *previewLabel() const { return m_labelDest; }
    QProgressBar *progressBar() const { return m_progressBar; }
    QThreadPool *pool() const { return m_pool; }
    float proportion() const { return m_fImageProportion; }
    int total() const { return m_nTotal; }

signals:
    void imageScaleFinished();
    void imageScaleFail();

public slots:
    void on_pushButtonSelect_clicked();
    void on_spinBox_valueChanged(int percent);
    void on_pushButtonBat_clicked();
    void on_pushButtonCancle_clicked();
    void on_pushButtonClose_clicked();
    void slotShowImage(const QImage &image);
    void slotClear();
    void finished(bool ok, const QString &path);

private:
    void buildForm();
    void withdrawQueued();

    QLabel *m_labelTitle = nullptr;
    QPushButton *m_pushButtonClose = nullptr;
    QPushButton *m_pushButtonSelect = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_labelDest = nullptr;
    QLabel *m_labelW = nullptr;
    QLabel *m_labelH = nullptr;
    QLabel *m_labelS = nullptr;
    QLabel *m_labelProportion = nullptr;
    QSpinBox *m_spinBox = nullptr;
    QPushButton *m_pushButtonBat = nullptr;
    QPushButton *m_pushButtonCancle = nullptr;

    QThreadPool *m_pool = nullptr;
    PictureChooser m_chooser;
    QStringList m_fileNames;
    QString m_strImagePath;
    float m_fImageProportion = 0.01f;
    QMap<QString, ImageScaleThread *> m_mapTasks; // not started or running
    int m_nTotal = 0;
    int m_nFinished = 0;
    bool m_hasFailure = false;
};
