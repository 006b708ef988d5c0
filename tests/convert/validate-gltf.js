// Prints the Khronos glTF validator's report of one .gltf or .glb file as one JSON line:
//   node validate-gltf.js FILE
// Resources the file names (a .bin beside a .gltf) are read from its folder.
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

const file = process.argv[2];
const readBeside = (uri) => new Promise((resolve, reject) => {
  fs.readFile(path.join(path.dirname(file), decodeURIComponent(uri)), (error, data) => {
    if (error) reject(error.toString()); else resolve(new Uint8Array(data));
  });
});

validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {uri: path.basename(file), externalResourceFunction: readBeside})
  .then((report) => console.log(JSON.stringify(report)))
  .catch((error) => {
    console.error(String(error));
    process.exit(1);
  });
