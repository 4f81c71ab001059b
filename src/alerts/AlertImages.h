#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>

// Pictures the presenter holds itself, drawn in code so they need no files.
namespace AlertImages {

// The presenter's own picture: a small alarm clock in several sizes.
QIcon defaultPicture();
// The 38 pictures of 16 x 16 pixels the custom buttons choose from.
QList<QPixmap> buttonImages();

} // namespace AlertImages
