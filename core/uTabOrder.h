#pragma once

#include <QWidget>
#include <initializer_list>

// Tab goes through the widgets in the order given.
inline void SetTabOrder(std::initializer_list<QWidget*> widgets)
{
    QWidget* previous = nullptr;
    for (QWidget* widget : widgets) {
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}
