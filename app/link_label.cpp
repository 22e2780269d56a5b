#include "app/link_label.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>

namespace corvane {

namespace {

// A link for screen readers: its name and description are the label's, and its press action
// activates it once the reader's request has returned.
class AccessibleLink : public QAccessibleWidget {
 public:
  explicit AccessibleLink(LinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}

  QStringList actionNames() const override {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& actionName) override {
    if (actionName == pressAction()) {
      QMetaObject::invokeMethod(static_cast<LinkLabel*>(widget()), &LinkLabel::activated,
                                Qt::QueuedConnection);
    } else {
      QAccessibleWidget::doAction(actionName);
    }
  }

  QStringList keyBindingsForAction(const QString& actionName) const override {
    if (actionName == pressAction()) return {QStringLiteral("Return"), QStringLiteral("Space")};
    return QAccessibleWidget::keyBindingsForAction(actionName);
  }
};

}  // namespace

LinkLabel::LinkLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
  // Reached by Tab; a click leaves the focus where it was, so typing goes on in the same box.
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
}

QAccessibleInterface* LinkLabel::AccessibleInterface(const QString& className, QObject* object) {
  if (className != QLatin1String(staticMetaObject.className())) return nullptr;
  return new AccessibleLink(static_cast<LinkLabel*>(object));
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      event->accept();
      if (!event->isAutoRepeat()) emit activated();
      return;
    default:
      break;
  }
  QLabel::keyPressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit activated();
  }
}

void LinkLabel::focusInEvent(QFocusEvent* event) {
  QLabel::focusInEvent(event);
  Underline(true);
}

void LinkLabel::focusOutEvent(QFocusEvent* event) {
  QLabel::focusOutEvent(event);
  Underline(false);
}

void LinkLabel::Underline(bool underlined) {
  QFont underlinedFont = font();
  underlinedFont.setUnderline(underlined);
  setFont(underlinedFont);
}

}  // namespace corvane
