#pragma once
// The figure every character picture is drawn from: a pose of joints in body-cell coordinates per
// gender, frame kind and view, and a pen that draws in those coordinates into a picture placed at
// some offset. Bodies, worn items and hair are all drawn over the same pose, so they line up when
// the client stacks them at the offsets of the shared address table.

#include <string>
#include <utility>
#include <vector>

#include "Image.h"

namespace gfxgen {

struct Point {
    double X = 0, Y = 0;
};

/// Joints of one figure. "Near" limbs are the character's left arm and leg, the side turned to the
/// viewer in both stored views (screen right in view 0, screen left in view 1); the right hand
/// holds the weapon, the left one the shield.
struct Pose {
    int Gender = 0, Kind = 0, View = 0;
    int CellWidth = 0, CellHeight = 0;
    double HeadX = 0, HeadTop = 0;  ///< head centre column, head top row
    double HeadRx = 4, HeadRy = 5;
    Point Neck;
    Point ShoulderNear, ShoulderFar, ElbowNear, ElbowFar, HandNear, HandFar;
    Point HipNear, HipFar, KneeNear, KneeFar, AnkleNear, AnkleFar;
    double WeaponAngle = 0;  ///< radians, 0 = pointing right, -pi/2 = up (screen coordinates)
    double Forward = -1;     ///< screen x direction the figure faces (always left; mirrored later)
    Point HeadCentre() const { return {HeadX, HeadTop + HeadRy}; }
};

Pose MakePose(int gender, int kind, int view);

/// Draws in body-cell coordinates into a picture whose top-left corner sits at (dx, dy) of the
/// cell.
struct Pen {
    Image& Img;
    double Ox, Oy;  ///< minus the picture's offset
    Pen(Image& img, int dx, int dy) : Img(img), Ox(-dx), Oy(-dy) {}
    void Capsule(Point a, Point b, double r, Colour c);
    void Ellipse(Point centre, double rx, double ry, Colour c);
    void Polygon(std::vector<Point> points, Colour c);
    void Dot(Point p, Colour c);
    void Line(Point a, Point b, Colour c);
};

Point Lerp(Point a, Point b, double t);
Point Offset(Point a, double dx, double dy);

/// Shading and outline used by every character picture (key colour taken from the image).
void FinishFigure(Image& img, Colour outline);

/// Skin tones, 0..6 (the last row exists for the sheet geometry only).
Colour SkinTone(int skin);
/// Hair colours 0..9.
Colour HairColour(int colour);

/// Draws the bare body of a pose: skin, shorts and (when top is not the key) a top; face draws
/// eyes and mouth in view 0.
void DrawBody(Pen& pen, const Pose& pose, Colour skin, Colour shorts, Colour top, bool face);

/// Worn things drawn over a pose, chosen by the item name (also used to dress NPCs).
void DrawArmour(Pen& pen, const Pose& pose, const std::string& name);
void DrawBoots(Pen& pen, const Pose& pose, const std::string& name);
/// Returns the row from which the hat's empty pixels are the hair window.
double DrawHat(Pen& pen, const Pose& pose, const std::string& name);
void DrawWeapon(Pen& pen, const Pose& pose, const std::string& name);
void DrawWeaponAt(Pen& pen, Point grip, double angle, const std::string& name, double scale);
void DrawShield(Pen& pen, const Pose& pose, const std::string& name);
void DrawWings(Pen& pen, const Pose& pose, const std::string& name);

constexpr Colour kFigureLine = Rgb(26, 20, 18);

}  // namespace gfxgen
