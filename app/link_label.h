#pragma once

// A caption that acts as a link: a click with the left button, Enter or Space while it has the
// keyboard focus, or a screen reader's press action activates it.

#include <QLabel>

class QAccessibleInterface;

namespace corvane {

class LinkLabel : public QLabel {
  Q_OBJECT

 public:
  LinkLabel(const QString& caption, QWidget* parent);

  // The accessibility factory (for QAccessible::installFactory) that shows screen readers a link
  // with a press action.
  static QAccessibleInterface* AccessibleInterface(const QString& className, QObject* object);

 signals:
  void activated();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // A link with the keyboard focus is underlined.
  void Underline(bool underlined);
};

}  // namespace corvane
