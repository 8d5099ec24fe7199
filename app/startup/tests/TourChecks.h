#pragma once

#include "ScreenTexts.h"

#include <QHash>
#include <QRect>
#include <QStringList>

#include <memory>

class QWidget;

// The page tours' checks of what a window shows, in the language shown: no
// raw translation key, no program text of the other language (a Latin word
// that is no name of the platform's records, number, unit or abbreviation
// in Chinese; Chinese in English), no text its widget cuts or a container
// cuts off (table headers among them, with rows or without), no toast over
// a table's header row, no chart without room to draw or hidden on a shown
// page, no close button with
// the delete picture, and a window it opened whole on the screen. GUI
// thread only.
class TourChecks
{
public:
    // screen: the area the operator's window covers.
    explicit TourChecks(const QRect &screen)
        : m_screen(screen)
    {
    }

    // Each fault as "where: widget: text (why)".
    QStringList faultsOf(int language, const QString &where, QWidget *root) const;

private:
    static bool isLanguageName(const QString &text);
    const ScreenTexts::ProgramTexts *programTexts(int language) const;

    QRect m_screen;
    ScreenTexts::Names m_names;
    mutable QHash<int, std::shared_ptr<ScreenTexts::ProgramTexts>> m_programTexts;
};
