/*
 * Implements UserPrompts with QMessageBox's static boxes, each with the same title and the given
 * parent; Confirm is true only for Yes, so any other outcome counts as No.
 */
#include "user_prompts.h"

#include <QMessageBox>

namespace {
const QString kTitle = QStringLiteral("Video Converter");
}

void MessageBoxPrompts::Information(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, kTitle, text, QMessageBox::Ok);
}

void MessageBoxPrompts::Warning(QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, kTitle, text, QMessageBox::Ok);
}

void MessageBoxPrompts::Error(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, kTitle, text, QMessageBox::Ok);
}

bool MessageBoxPrompts::Confirm(QWidget* parent, const QString& text) {
    return QMessageBox::question(parent, kTitle, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}
