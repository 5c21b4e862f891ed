/*
 * Runs the 3D pass each frame. camera turns the viewport, the settings and the predicted render
 * position and angles into a CameraView. draw opens the scene with that view and lets the editor
 * update first. When the world may be drawn, draw fills a SceneView from the connection's held
 * state and the prediction, and hands it to a SceneRenderer that it creates once and then keeps.
 * The renderer's read-outs go back to the settings, and the editor's overlay and read-outs follow.
 */
#include "client/scene_drawing.h"

#include "client/connection.h"
#include "client/editor_bridge.h"
#include "client/prediction.h"
#include "console/file_system.h"

namespace va {

SceneDrawing::~SceneDrawing() = default;

// The viewport is copied first, and the camera is placed after m_settings.fill, so only fov and
// the depth range come from the settings.
CameraView SceneDrawing::camera(const int viewport[4]) const {
    CameraView view;
    for (int i = 0; i < 4; ++i) view.viewport[i] = viewport[i];
    m_settings.fill(view);
    const Vec3 eye = m_prediction.renderPos();
    view.position[0] = eye.x;
    view.position[1] = eye.y;
    view.position[2] = eye.z;
    view.yaw = m_prediction.renderYaw();
    view.pitch = m_prediction.renderPitch();
    return view;
}

void SceneDrawing::draw(const int viewport[4]) {
    // The scene is opened before any early return, so the editor's overlay below still has a
    // camera when the world is not drawn.
    beginScene(camera(viewport));
    // The editor picks and marks its polygons before the world is drawn; its overlay goes on top.
    const bool worldChanged = m_editor.update(m_prediction.renderPos(), m_prediction.renderYaw(),
                                              m_prediction.renderPitch());
    // A change made by the editor drops the renderer's cached world; before the first drawn frame
    // there is no renderer and nothing to drop.
    if (worldChanged && m_scene) m_scene->invalidateWorld();
    const bool editing = m_editor.editing();
    // No world, no connection, no held state, or norender: only the editor's marks are drawn, and
    // the read-outs are left as they were.
    if (!m_connection.world().loaded() || m_connection.state() == kDisconnected ||
        !m_connection.haveState() || m_settings.worldHidden()) {
        if (editing) m_editor.draw();
        return;
    }
    SceneView view;
    view.state = &m_connection.gameState();
    view.previous = m_connection.previousState();
    view.world = &m_connection.world();
    view.clock = m_connection.frameTime();
    view.fraction = m_prediction.drawFraction();
    view.eye = m_prediction.renderPos();
    view.yaw = m_prediction.renderYaw();
    view.pitch = m_prediction.renderPitch();
    view.followedSlot = m_prediction.followedSlot();
    view.localSlot = m_connection.localId();
    m_settings.fill(view);
    // Created at the first frame that gets this far, with the file system's folders; start must
    // have set m_files by then.
    if (!m_scene) m_scene = std::make_unique<SceneRenderer>(m_files->folders());
    // The world generation lets the renderer tell a new world from the one it drew last.
    m_settings.show(m_scene->draw(view, m_connection.worldGeneration()));
    if (editing) m_editor.draw();
    // Updated only on frames that drew the world.
    updateEditorReadouts();
}

void SceneDrawing::updateEditorReadouts() {
    m_editor.updateReadouts(m_prediction.renderPos(), m_prediction.renderYaw(),
                            m_prediction.renderPitch());
}

}  // namespace va
