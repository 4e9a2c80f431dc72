// The vector diagram ("VS1"): a small tree of nodes, each holding one line or
// arrow and placing its children by fixed rules relative to its own vector.
// The scene uses one root (a short line at ball B's centre at right angles to
// its path) with ball B's velocity as the normal child, split into the
// component along the launch direction and the horizontal component, and two
// dashed lines that close the parallelogram.
#pragma once

#include <string>

class cLine;
class cDashedLine;
class cFont;

class cVectorSystem {
public:
    // Takes ownership of the vector.
    cVectorSystem(cLine* vector, std::string label, cFont* font);
    // Destroys the helper lines, the children with their subtrees and the vector.
    ~cVectorSystem();
    cVectorSystem(const cVectorSystem&) = delete;
    cVectorSystem& operator=(const cVectorSystem&) = delete;

    void AttachNormalChild(cLine* vector, std::string label, cFont* font);
    void AttachHorizontalChild(cLine* vector, std::string label, cFont* font);
    void AttachAngledChild(cLine* vector, std::string label, cFont* font);
    // Two dashed lines for a width x height pixel screen, on g_font12's device.
    void CreateHelperLines(int width, int height);

    // Places the children and the helper lines from this node's vector.
    void UpdateVectors();
    // Places and draws the subtree: helper lines, children, own vector, label.
    void DrawVectors();

    cLine* m_Vector = nullptr;
    cDashedLine* m_HelperLine1 = nullptr;
    cDashedLine* m_HelperLine2 = nullptr;
    float m_Angle = 1.5707964f;
    cFont* m_Font = nullptr;
    std::string m_Label;
    int m_Sign = 1;
    cVectorSystem* m_TailChild = nullptr;
    cVectorSystem* m_NormalChild = nullptr;
    cVectorSystem* m_HorizontalChild = nullptr;
    cVectorSystem* m_AngledChild = nullptr;

private:
    void PlaceNormalChild();
};
