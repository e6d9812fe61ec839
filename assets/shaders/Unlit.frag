// Texture times colour times vertex colour, no lighting.
in vec3 v_WorldPosition;
in vec3 v_Normal;
in vec2 v_TexCoord;
in vec4 v_Color;
in vec4 v_ShadowPosition;

uniform sampler2D _MainTex;
uniform vec4 _Color;  // @default _Color 1 1 1 1

out vec4 o_Color;

void main() { o_Color = texture(_MainTex, v_TexCoord) * _Color * v_Color; }
