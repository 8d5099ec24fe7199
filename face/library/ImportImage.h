#pragma once

#include "DevProgressDialog.h"
#include "ImportPersonTask.h"
#include "ZqDialog.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

// Enrols persons from a folder of face pictures whose file names carry the
// persons' data: the operator picks the folder, sees how many .bmp, .png and
// .jpg files it holds, and starts the import. The import runs as the
// registered person import task on its own thread; its counts show in a
// progress dialog and the result workbook it writes can be saved. Import
// stays disabled while a task runs. GUI thread only.
class ImportImage : public ZqDialog
{
    Q_OBJECT

public:
    explicit ImportImage(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;

    // The data-import subsystem registers its task here; without one Import
    // does nothing.
    static void setTaskFactory(ImportPersonTaskFactory factory);
    static bool hasTaskFactory();
    // The number of picture files directly in the folder.
    static int countPictures(const QString &folder);

    // Test seams: the folder and the file name the dialogs would return.
    using FolderChooser = std::function<QString()>;
    using SaveNameChooser = std::function<QString(const QString &proposed)>;
    void setFolderChooser(FolderChooser chooser) { m_folderChooser = std::move(chooser); }
    void setSaveNameChooser(SaveNameChooser chooser) { m_saveNameChooser = std::move(chooser); }

    QLineEdit *folderEdit() const { return m_lineEditFolder; }
    QLabel *containsLabel() const { return m_labelContains; }
    QPushButton *importButton() const { return m_pushButtonImportImage; }
    DevProgressDialog *progressDialog() const { return m_progress; }
    ImportPersonTask *task() const { return m_task; }

signals:
    void refreshTree();

public slots:
    void on_pushButtonFolder_clicked();
    void on_pushButtonImportImage_clicked();
    void on_pushButtonCancel_clicked();
    void on_pushButtonClose_clicked();
    void slotUpdatetransResult(int total, int failed, int succeeded);
    void slotChoicePath(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    QString proposedFolder() const;

    QLabel *m_labelTitle = nullptr;
    QLabel *m_labelFolder = nullptr;
    QLineEdit *m_lineEditFolder = nullptr;
    QPushButton *m_pushButtonFolder = nullptr;
    QLabel *m_labelNameTips = nullptr;
    QLabel *m_labelNameFormat = nullptr;
    QPushButton *m_pushButtonTips = nullptr;
    QLabel *m_labelExampleTips = nullptr;
    QLabel *m_labelExampleFormat = nullptr;
    QLabel *m_labelImageContains = nullptr;
    QLabel *m_labelContains = nullptr;
    QPushButton *m_pushButtonImportImage = nullptr;
    QPushButton *m_pushButtonCancel = nullptr;
    QPushButton *m_pushButtonClose = nullptr;

    QPointer<DevProgressDialog> m_progress;
    QPointer<ImportPersonTask> m_task;
    // The closing message of the run under way and its toast kind.
    QString m_summary;
    int m_total = 0; // the persons of the run under way
    int m_summaryKind = 1;
    FolderChooser m_folderChooser;
    SaveNameChooser m_saveNameChooser;
};
