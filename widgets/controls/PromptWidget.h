#pragma once

#include "BaseWidget.h"

class QLabel;

// The no-result placeholder of result pages: a grey picture above one line
// of text. The page gives the line as a translation key, so that the line
// follows a language change; the picture stays.
class PromptWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit PromptWidget(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    // key: an untranslated key such as "TK_Norecords" (translated in the
    // general context); already translated text is shown as it is.
    void setPromptText(const QString &key);

    QLabel *logoLabel() const { return m_logo; }
    QLabel *infoLabel() const { return m_info; }

private:
    QLabel *m_logo = nullptr;
    QLabel *m_info = nullptr;
    QString m_promptKey;
};
