// Texel times vertex colour.
in vec2 v_TexCoord;
in vec4 v_Color;

uniform sampler2D _MainTex;

out vec4 o_Color;

void main() { o_Color = texture(_MainTex, v_TexCoord) * v_Color; }
