// The solid shapes of the entities compiled once into display lists: the rocket's spheres and
// the player's body and eye for the current player radius. Calling a list costs far less than
// building the same sphere vertex by vertex every frame. Lists belong to the GL context: build,
// draw and destroy with the same context current. The spheres are those of GLU and GLUT (poles
// on the z axis), each sent as one batch of triangles instead of a strip per stack.
#pragma once

namespace va {

class SolidShapes {
public:
    SolidShapes() = default;
    ~SolidShapes();
    SolidShapes(const SolidShapes&) = delete;
    SolidShapes& operator=(const SolidShapes&) = delete;

    // Builds the lists on the first call, and the player's again when the radius changes. When
    // no lists can be had it prints "out of memory." and the shapes are left out.
    void prepare(float playerRadius);

    void rocketHead() const;  // radius 24
    void rocketFin() const;   // radius 12
    void playerBody() const;  // the player radius given to prepare
    void playerEye() const;   // an eighth of it

private:
    enum List { kRocketHead, kRocketFin, kPlayerBody, kPlayerEye, kCount };
    void call(List list) const;
    void buildPlayer(float radius);

    unsigned m_lists = 0;
    bool m_built = false;
    float m_playerRadius = -1.0f;
};

}  // namespace va
