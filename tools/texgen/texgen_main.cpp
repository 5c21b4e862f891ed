// va_texgen <game directory>: writes the game's textures there, BMP or JPEG by extension.
#include "render/image_writer.h"
#include "texgen/bmp_file.h"
#include "texgen/patterns.h"

#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Usage: " << argv[0] << " <game directory>\n";
        return 1;
    }
    for (const va::texgen::TextureRecipe& recipe : va::texgen::textureRecipes()) {
        const std::string name = recipe.name;
        const va::Image image = recipe.paint();
        std::vector<uint8_t> file;
        std::string error;
        // Any name not ending in .jpg is written as BMP; JPEGs use quality 90, and an encoder
        // error stops the run with earlier files already written.
        if (!name.ends_with(".jpg"))
            file = va::texgen::encodeBmp(image);
        else if (!va::encodeJpeg(image, 90, file, error)) {
            std::cerr << name << ": " << error << "\n";
            return 1;
        }
        // The name is joined to the directory with a plain slash; the directory is neither checked
        // nor created here.
        const std::string path = std::string(argv[1]) + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        // Closing before testing the stream catches write failures that only surface when buffered
        // data is flushed.
        out.close();
        if (!out) {
            std::cerr << name << ": couldn't write " << path << "\n";
            return 1;
        }
    }
    return 0;
}
