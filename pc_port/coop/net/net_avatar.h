// The friend's avatar: a small captain figure of spheres and tubes with a
// glass helmet, an antenna in the friend's colour and the friend's posed
// gloves, built once per VR frame from the friend view and drawn into each
// eye by a small program of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "pc_port/coop/net/net_link.h"
#include "pc_port/vr_render/glove_pose.h"

using NetAvatarVertex = GloveDrawVertex;

// What the avatar asks of the hand play for the gloves.
struct NetAvatarGloveCalls {
    bool (*modelReady)();
    bool (*drawGlove)(std::uint32_t colour, int hand, const pcvr::Mat34& world, float size, const GlovePose& pose,
                      GloveMesh* mesh);
};

struct NetAvatarHand {
    std::vector<NetAvatarVertex> vertices;
    std::vector<std::uint16_t> indices;
    std::uint32_t rangeFirst[16] = {};
    std::uint32_t rangeCount[16] = {};
    std::uint32_t ranges = 0;
    pcvr::Mat34 model = pcvr::kIdentity34;
    pcvr::Mat34 world = pcvr::kIdentity34;
    bool builtThisFrame = false;
    bool indicesUploaded = false;
    unsigned elementBuffer = 0;
};

struct NetAvatarFigure {
    std::vector<NetAvatarVertex> opaque;
    std::vector<NetAvatarVertex> translucent;
    NetAvatarHand hands[2];
    std::int64_t builtFrame = -1;
    bool logged = false;
};

// The figure's scale: 1 at 12.4 units a metre, never below 0.5.
float bw_coop_net_avatar_scale(float unitsPerMetre);
// The body colour by captain model (held to 0..2), alpha 255.
std::uint32_t bw_coop_net_avatar_body_colour(std::int32_t captainModel);
void bw_coop_net_avatar_add_sphere(std::vector<NetAvatarVertex>& list, pcvr::Vec3 centre, float radius,
                                   std::uint32_t colour, float strength, float exponent, int segments, int rings);
// Builds the lists from the view when its frame number is new; false when
// the figure was already built for this frame.
bool bw_coop_net_avatar_build(NetAvatarFigure& figure, const bw_coop_net_friend_view& view,
                              const NetAvatarGloveCalls& gloves);
// Draws the figure for one eye; returns at once unless the view is drawn
// with an alpha of at least 0.01 and a matrix is given.
void bw_coop_net_avatar_draw(NetAvatarFigure& figure, const bw_coop_net_friend_view& view,
                             const float viewProjection[16], const NetAvatarGloveCalls& gloves);
