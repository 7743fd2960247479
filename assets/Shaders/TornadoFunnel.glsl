// The tornado's funnel: a see-through swirl drawn on an open body of revolution whose u runs once
// around and v from the foot (0) to the top (1). Two sets of soft bands spiral up the wall and
// scroll with the game time ("_Time") at their own speeds, so the wall reads as turning air.
// Where the wall faces the camera (it lies over the play area) it is nearly clear; towards the
// silhouette, where the view grazes it, it thickens (a fresnel-style fade). Foot and rim fade out.
// Colour: the material colour (the skin's funnel tint) with its alpha as the density, the bands
// mixed towards _BandColor.
#pragma vorn queue transparent
#pragma vorn blend alpha
#pragma vorn zwrite off
#pragma vorn cull off
#pragma vorn default _BandColor 1 1 1 1
#pragma vorn default _Bands 3
#pragma vorn default _Twist 1.2
#pragma vorn default _Scroll 0.9
#pragma vorn default _FaceAlpha 0.22
#include "Common.glsl"

uniform float _Time;
uniform vec4 _BandColor;
uniform float _Bands;
uniform float _Twist;
uniform float _Scroll;
uniform float _FaceAlpha;

#include "SurfaceVertex.glsl"

#ifdef FRAGMENT
in vec2 v_uv;
in vec3 v_normal;
in vec3 v_world;
in vec4 v_color;
out vec4 fragColor;

const float TAU = 6.2831853;

// A soft band profile in 0..1 over one period of x.
float Band(float x, float width) {
    float s = 0.5 + 0.5 * cos(TAU * x);
    return smoothstep(1.0 - width, 1.0, s);
}

void main() {
    float h = v_uv.y;
    // The wide bands and the fine streaks spiral the same way at different pitches and speeds.
    float wide = Band(v_uv.x * _Bands + h * _Twist - _Time * _Scroll, 0.75);
    float fine = Band(v_uv.x * _Bands * 3.0 - h * _Twist * 1.6 - _Time * _Scroll * 1.7, 0.45);
    float swirl = clamp(0.55 * wide + 0.35 * fine, 0.0, 1.0);

    vec3 view = normalize(u_CameraPos.xyz - v_world);
    float facing = abs(dot(normalize(v_normal), view));
    float grazing = pow(1.0 - facing, 1.6);
    float density = mix(_FaceAlpha, 1.0, grazing);

    float edges = smoothstep(0.0, 0.18, h) * (1.0 - smoothstep(0.82, 1.0, h));
    vec3 band = SrgbToLinear(_BandColor.rgb);
    vec3 rgb = mix(v_color.rgb, band, 0.65 * wide) + 0.12 * fine;
    float alpha = v_color.a * density * edges * (0.35 + 0.65 * swirl);
    fragColor = OutputColor(vec4(rgb, clamp(alpha, 0.0, 1.0)));
}
#endif
