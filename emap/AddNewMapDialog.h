#pragma once

#include "ZqDialog.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for a new map's name and picture file, checks both and hands them to
// the e-map page (signalMapSelectFinished); the page uploads the picture
// and stores the map. Made once by the page and reused. GUI thread only.
class AddNewMapDialog : public ZqDialog
{
    Q_OBJECT

public:
    explicit AddNewMapDialog(QWidget *parent = nullptr);

    void showDialog();
    bool checkInputs();
    // What choosing a file does: the path as chosen (a backslash is an
    // ordinary file-name character here), and the name from the file's base
    // name when the name is empty.
    void applyChosenPath(const QString &path);

    QLineEdit *nameEdit() const { return m_pName; }
    QLineEdit *pathEdit() const { return m_pPath; }

    void initForm() override;
    void initTranslation() override;
    bool checkLineEdit(QLineEdit *lineEdit, QString &error) override;

signals:
    void signalMapSelectFinished(QString name, QString path);

public slots:
    void on_pushButtonConfirm_clicked();
    void on_pushButtonSelectMap_clicked();
    void on_pushButtonClose_clicked();
    void on_pushButtonCancel_clicked();

private:
    QLabel *m_pTitle = nullptr;
    QLabel *m_pNameLabel = nullptr;
    QLabel *m_pPathLabel = nullptr;
    QLineEdit *m_pName = nullptr;
    QLineEdit *m_pPath = nullptr;
    QPushButton *m_pSelect = nullptr;
    QPushButton *m_pConfirm = nullptr;
    QPushButton *m_pCancel = nullptr;
    QPushButton *m_pClose = nullptr;
};
