// The edit command and the fire buttons inside a started client: nothing happens while
// debugedit is 0; with it set, edit lines reach the editor and fire1 to fire3 become its
// buttons instead of firing.
#include "client_fixture.h"

namespace va::test {
namespace {

using ClientEdit = ClientFixture;

TEST_F(ClientEdit, WithoutDebugEditTheEditCommandDoesNothing) {
    EXPECT_TRUE(run("edit mode 1").empty());
    EXPECT_TRUE(run("edit").empty());
    EXPECT_EQ(client.parts().editorBridge.editor().mode(), Editor::kCreate);
    run("fire1");
    EXPECT_EQ(held(), input::kFireRail);
    run("fire1", false);
}

TEST_F(ClientEdit, WithDebugEditLinesAndFireButtonsGoToTheEditor) {
    run("set debugedit 1");
    EXPECT_EQ(run("edit mode 1"), Strings{"Edit mode: 'MODIFY'."});
    EXPECT_EQ(client.parts().editorBridge.editor().mode(), Editor::kModify);
    EXPECT_EQ(run("edit"), Strings{"This command is currently undocumented."});
    EXPECT_TRUE(run("edit", false).empty());
    EXPECT_EQ(run("edit mode 3"), Strings{"Unknown mode '3'."});
    // A bound key sends press and release: allgrids is held while the key is.
    run("edit allgrids");
    EXPECT_TRUE(client.parts().editorBridge.editor().allGrids());
    run("edit allgrids", false);
    EXPECT_FALSE(client.parts().editorBridge.editor().allGrids());

    run("edit mode 0");
    testing::internal::CaptureStderr();
    run("fire1");
    EXPECT_EQ(held(), 0u) << "the editor's button, not the railgun";
    run("fire1", false);
    const std::string traces = testing::internal::GetCapturedStderr();
    EXPECT_NE(traces.find("placed vertex at 0 0 0"), std::string::npos) << traces;
    EXPECT_EQ(client.parts().editorBridge.editor().placedVertices().size(), 1u);
    run("fire3");
    EXPECT_TRUE(client.parts().editorBridge.editor().placedVertices().empty());
    EXPECT_EQ(held(), 0u);
}

}  // namespace
}  // namespace va::test
