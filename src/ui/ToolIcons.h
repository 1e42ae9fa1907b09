#pragma once

#include <QIcon>

// Pictures of the main tool bar, drawn at run time so that no image files need shipping.
enum class TToolPicture { File, Setup, Board, Cluster, GrayLine };

QIcon ToolIcon(TToolPicture picture);
