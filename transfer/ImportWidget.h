#pragma once

#include "ImagesScaleView.h"
#include "ImportImage.h"
#include "ZqDialog.h"

#include <QPointer>

class QFrame;
class QLabel;
class QPushButton;

// The face library page's import menu: a person workbook (its path goes to
// the page, which runs the import task), the picture-folder import dialog
// and the batch picture-shrinking dialog. Both dialogs are made on first
// use and kept. The menu reads no file and sends no request. GUI thread
// only.
class ImportWidget : public ZqDialog
{
    Q_OBJECT

public:
    explicit ImportWidget(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    void showDialog();

    ImagesScaleView *scaleView() const { return m_pImagesScaleView; }
    ImportImage *importImage() const { return m_pImportImage; }
    QPushButton *personsButton() const { return m_pushButtonImportPersons; }
    QPushButton *imageImportButton() const { return m_pushButtonImageImport; }
    QPushButton *scaleButton() const { return m_pushButtonImagesScale; }

signals:
    void ImportFile(QString filePath);
    void refreshTree();

public slots:
    void on_pushButtonImportPersons_clicked();
    void on_pushButtonImageImport_clicked();
    void on_pushButtonImagesScale_clicked();
    void on_pushButtonClose_clicked();
    void on_pushButtoncancel_clicked();
    void slotImageScaleFinished();
    void slotImageScaleFail();

protected:
    // The face page shows it with show(): it still opens over the page.
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();

    QLabel *m_labelTitle = nullptr;
    QPushButton *m_pushButtonClose = nullptr;
    QPushButton *m_pushButtonImagesScale = nullptr;
    QPushButton *m_pushButtonImageImport = nullptr;
    QPushButton *m_pushButtonImportPersons = nullptr;
    QPushButton *m_pushButtoncancel = nullptr;
    QFrame *m_line = nullptr;
    QPointer<ImagesScaleView> m_pImagesScaleView;
    QPointer<ImportImage> m_pImportImage;
};
