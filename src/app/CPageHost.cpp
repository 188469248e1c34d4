#include "app/CPageHost.h"

CPageHost::CPageHost(QWidget* parent) : QScrollArea(parent)
{
    setObjectName("pageHost");
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setMinimumSize(kMinHostWidth, kMinHostHeight);
}

void CPageHost::SetPage(QWidget* page)
{
    // The old page may be the one asking for the switch (a button of its own): it goes once
    // its handler has returned. Hidden, it stops its timers at once; kept as a child of the
    // host, it can never outlive the window whose shell it calls.
    if (QWidget* old = takeWidget()) {
        old->setParent(this);
        old->hide();
        old->deleteLater();
    }
    setWidget(page);
    UpdatePageMinimum();
    page->show();
}

void CPageHost::UpdatePageMinimum()
{
    QWidget* page = widget();
    if (!page) {
        return;
    }
    // A minimum set on the page hides its own minimum size hint from the scroll area, so
    // the larger of both is set.
    page->setMinimumSize(0, 0);
    page->setMinimumSize(page->minimumSizeHint().expandedTo(QSize(kMinPageWidth, kMinPageHeight)));
}
