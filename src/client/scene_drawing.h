// The 3D pass: the camera at the render position, the world with its players and effects as the
// held state shows them, and the map editor's marks on top; the editor's read-outs follow the
// camera.
#pragma once

#include "client/client_component.h"
#include "client/scene_settings.h"
#include "render/camera.h"
#include "render/scene_renderer.h"

#include <memory>

namespace va {

class Connection;
class EditorBridge;
class Prediction;

class SceneDrawing : public ClientComponent {
public:
    SceneDrawing(Connection& connection, const Prediction& prediction, EditorBridge& editor)
        : m_connection(connection), m_prediction(prediction), m_editor(editor) {}
    ~SceneDrawing() override;

    VarTable* varTable() override { return &m_settings.varTable(); }
    void start(const ClientStart& start) override { m_files = &start.files; }

    // Where the pass looks from, in viewport (x, y, width, height).
    CameraView camera(const int viewport[4]) const;
    void draw(const int viewport[4]);
    // x_ read-outs: where the camera is, for the editor.
    void updateEditorReadouts();

private:
    Connection& m_connection;  // the renderer keeps its caches in the world
    const Prediction& m_prediction;
    EditorBridge& m_editor;
    FileSystem* m_files = nullptr;
    SceneSettings m_settings;
    std::unique_ptr<SceneRenderer> m_scene;  // made at the first frame that draws the world
};

}  // namespace va
