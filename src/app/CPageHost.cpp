#include "app/CPageHost.h"

CPageHost::CPageHost(QWidget* parent) : QScrollArea(parent)
{
    setObjectName("pageHost");
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // The window never gets so small that the page area drops below the page's minimum.
    setMinimumSize(kMinPageWidth, kMinPageHeight);
}

void CPageHost::SetPage(QWidget* page)
{
    page->setMinimumSize(kMinPageWidth, kMinPageHeight);
    // The old page may be the one asking for the switch (a button of its own): it goes once
    // its handler has returned. Hidden, it stops its timers at once; kept as a child of the
    // host, it can never outlive the window whose shell it calls.
    if (QWidget* old = takeWidget()) {
        old->setParent(this);
        old->hide();
        old->deleteLater();
    }
    setWidget(page);
    page->show();
}
