#pragma once

#include "AppConfigRecords.h"
#include "AppTranslationHelper.h"
#include "ZqDialog.h"

#include <QList>
#include <QMap>
#include <QStringList>

class QKeyEvent;
class QLineEdit;
class QListWidgetItem;
class QThread;
class QTimer;
class ZipAndUnzip;

namespace Ui {
class SystemWidget;
}

// The local settings dialog: what this workstation keeps in its config.ini
// (login behaviour, language, start page, alarm presentation, picture
// proportion, decoding, default stream, save folders, shortcut keys, capture
// interval) in five pages of one scrolling column, with a navigation list
// that follows the scroll; and the export of the log folder, with copies of
// the crash dumps, as one zip file.
//
// Every show reloads the pages from the configuration; only Save (and
// Restore defaults) writes them, except the language, which applies and is
// stored the moment it is chosen. All settings go through AppConfigHelper.
//
// Threads: GUI thread, except the zip worker, which runs in m_pZipThread
// and reports back by a queued signal. The destructor waits for a running
// export.
class SystemWidget : public ZqDialog
{
    Q_OBJECT

public:
    explicit SystemWidget(QWidget *parent = nullptr);
    ~SystemWidget() override;

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;
    void doAfterWidgetHide() override;

    // The languages and the switch come from this helper (tests hand in one
    // on the program folder); by default the process-wide one.
    void setTranslationHelper(AppTranslationHelper *translation);

    // "CU_yyyy-MM-dd hh-mm-ss.zip" of the moment of the call.
    static QString exportFileName();
    // The configuration folder followed by a fresh exportFileName().
    static QString defaultExportPath();

public slots:
    void on_pushButtonClose_clicked();
    void slot_itemClicked(QListWidgetItem *item);
    void slot_valueChanged(int value);
    void slot_saveConfig();
    void slot_applyConfig();
    void slot_RestoreDefault();
    void slot_setPicturePath();
    void slot_setVideoPath();
    void slotSetlanguage();
    void slotAutoLogin();
    void slotRemember();
    void on_comboBoxInitialPage_currentIndexChanged(int index);
    void slot_setDefaulHotKey();
    void slot_closeShortCutTips();
    void slot_logExport();
    void showFileSelectDlg(bool checked = false);
    void logExportFinished(bool isZipped);

signals:
    // No component connects to the five change signals; the program follows
    // AppConfigHelper's own signals, which every write emits.
    void loginconfigChanged(AppConfigLogin config);
    void AlarmconfigChanged(AppConfigAlarm config);
    void LiveStreamconfigChanged(AppConfigLiveStream config);
    void FilePathconfigChanged(AppConfigFilePath config);
    void ShortcutconfigChanged(AppConfigShortcut config);
    // Save succeeded; emitted just before the dialog closes.
    void signalSaved();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildShortcutRows();
    void retranslateShortcutRows();
    void initStyle();
    void initListWidget();
    void initScrollArea();
    void clearListSelection();
    void initComboBoxes();
    void loadConfig();
    void loadFolders(AppConfigFilePath &filePath);
    void loadShortcuts();
    void loadCaptureValues();
    // Validates the capture interval; false (with the reason as the edit's
    // placeholder) stops Save and Apply before anything is written.
    bool isCaptureIntervalValid();
    void saveAllConfig();
    void saveLoginConfig();
    void saveShortcutConfig();
    void chooseFolder(QLineEdit *edit, const QString &storedPath);
    // Key capture of the shortcut page; true when the event is consumed.
    bool captureShortcutKey(QKeyEvent *event);
    void showShortcutTip(const QString &tip);
    // Ends a tip still shown: the edit shows its key again.
    void endShortcutTip();
    // Copies the crash dumps into the log folder; m_listDumpCopies lists the
    // copies made.
    void copyDumps(const QString &configDir, const QString &logDir);
    void removeDumpCopies();
    // Whether the zip worker can take the target: at most 299 bytes in its
    // 8-bit form and not inside the folder being zipped.
    static bool isExportTargetUsable(const QString &target, const QString &logDir);

    Ui::SystemWidget *ui = nullptr;
    AppTranslationHelper *m_translation = nullptr;
    bool m_bItemClicked = false;
    QList<QLineEdit *> m_listShortcutEdits;
    QLineEdit *m_pCurShortcutEdit = nullptr;
    QMap<QString, QString> m_mapShortcutKeys;
    QTimer *m_pTipsTimer = nullptr;
    QList<QWidget *> m_listPages;
    QList<LanguageInfo> m_listLanguages;
    bool m_bSaveOk = true;
    QThread *m_pZipThread = nullptr;
    ZipAndUnzip *m_pZipAndUnzip = nullptr;
    QStringList m_listDumpCopies;
};
