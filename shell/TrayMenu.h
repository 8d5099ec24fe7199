#pragma once

#include <QMenu>

// The tray icon's context menu: show window, a separator, quit. Its two
// entries are rebuilt on a language change so that they carry the new
// texts. GUI thread only.
class TrayMenu : public QMenu
{
    Q_OBJECT

public:
    explicit TrayMenu(QWidget *parent = nullptr);

    // Builds the missing entries; the icon calls it once after construction.
    void initActions();

    QAction *showAction() const { return m_showAction; }
    QAction *quitAction() const { return m_quitAction; }

signals:
    void showWindow();
    void quitApp();

protected:
    void changeEvent(QEvent *event) override;

private:
    QAction *m_quitAction = nullptr;
    QAction *m_showAction = nullptr;
};
